#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

namespace Ui {
class FrmLimity;
}
namespace Adodb {
class Connection;
}
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

// The limits window: the limit table of one school year in four read-only columns, from the
// row the scroll bar VScroll1 sets on. Modeless; deletes itself when closed, so the next
// opening starts again from the first row.
class FrmLimity final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmLimity)

public:
    // The loading step. conn and lastSql (the connection of DBaza, LastSql of Edit) must
    // outlive the window; the shutdown closes it before the connection goes.
    FrmLimity(Adodb::Connection &conn, QString &lastSql, QWidget *parent = nullptr);
    ~FrmLimity() override;

    // Fills the columns with the table of the year (5 to 9) from the database, shows the
    // window and sets its caption. A table that cannot be read leaves the columns empty
    // and shows message 220.
    void ShowLimits(quint8 year);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int ColumnMargin = 2;
    static constexpr int WheelNotch = 120; // eighths of a degree

    void VScroll1_Change();

    const std::unique_ptr<Ui::FrmLimity> m_ui;
    std::array<QPlainTextEdit *, 4> m_txtLimity{};
    Adodb::Connection &m_conn;
    QString &m_lastSql;
    quint8 m_year = 0; // of the table shown, the one its caption names
    int m_wheelDelta = 0; // what the wheel turned short of a notch
};
