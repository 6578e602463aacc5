#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>

// The fuzz target this test is built with.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

using namespace Qt::StringLiterals;

class TestFuzzReplay final : public QObject
{
    Q_OBJECT

private slots:
    void corpusInput_data();
    void corpusInput();
};

void TestFuzzReplay::corpusInput_data()
{
    QTest::addColumn<QString>("path");
    // MORENDA_REPLAY_CORPUS replays another folder, e.g. the crash inputs of a long run.
    const QDir corpus(qEnvironmentVariable("MORENDA_REPLAY_CORPUS", QStringLiteral(MORENDA_FUZZ_CORPUS)));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), "the corpus folder holds no input");
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

// The target aborts on a fault, which ends this test as failed.
void TestFuzzReplay::corpusInput()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 0);
}

QTEST_APPLESS_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
