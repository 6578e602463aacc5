#include "toolkittexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace ToolkitTexts {

namespace {

// The toolkit asks for the texts of the standard buttons in the context of its platform
// theme; the Slovak catalogue still files them under the button box, where older versions of
// the toolkit asked for them. Whatever the theme's context lacks is looked up there.
class ToolkitTranslator final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && context
            && (std::strcmp(context, "QPlatformTheme") == 0 || std::strcmp(context, "QGnomeTheme") == 0))
            text = QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
        return text;
    }
};

} // namespace

QString defaultFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool installSlovak(const QString &folder)
{
    auto *translator = new ToolkitTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_sk"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace ToolkitTexts
