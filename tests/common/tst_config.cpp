/*
 * QtTest cases for LeeConfiguracion and IniFile. Each case writes KV000.INI into a temporary
 * folder that KOVA_WINDIR points to during the run. The cases cover reading values (trimming,
 * section and key case, a SysPath without a separator), refusing a missing file, an empty SysPath
 * or a missing folder, cutting long values, and writes that keep the other lines. They also check
 * that writes keep the file's encoding and line breaks, leave the file untouched when the value is
 * unchanged, and refuse text the encoding cannot hold. Each case rewrites the INI through
 * writeIni, while the environment variable and the current directory are restored once, after the
 * last case.
 */
#include "configuration.h"
#include "cp1252.h"
#include "inifile.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The four ways a test file can be written. The data rows carry these values as int.
enum class Written { Utf8, Utf8WithMark, Cp1252, Cp1252WithMark };

// Both "WithMark" cases put the UTF-8 byte-order mark in front, even ahead of Cp1252 bytes, to
// build a file that mixes the two.
QByteArray encoded(const QString& text, Written how)
{
    switch (how) {
    case Written::Utf8:
        return text.toUtf8();
    case Written::Utf8WithMark:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case Written::Cp1252:
        return toCp1252(text);
    case Written::Cp1252WithMark:
        return "\xEF\xBB\xBF" + toCp1252(text);
    }
    // Reached only for a value outside the enumeration.
    return {};
}

/// The file's identity on disk: a file written again is a new one.
ino_t inode(const QString& path)
{
    // The result is 0 when stat fails.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

class TestConfig : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_previousCurrent;

    // A failed QVERIFY here returns from this helper only, not from the calling test.
    void writeIni(const QByteArray& content)
    {
        QFile file(QDir(m_dir.path()).filePath(QStringLiteral("KV000.INI")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private slots:
    void initTestCase()
    {
        m_previousCurrent = QDir::currentPath();
        // The variable points the configuration at the temporary folder, where writeIni puts
        // KV000.INI.
        qputenv("KOVA_WINDIR", m_dir.path().toLocal8Bit());
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(m_previousCurrent);
        qunsetenv("KOVA_WINDIR");
    }

    void readsValuesAsTheIntegratorWritesThem()
    {
        // The key case, surrounding spaces and a SysUser in another section are varied at once.
        // The expected result: values trimmed, rutaBaseDatos built as DBPath + DBName,
        // rutaReportes as SysPath + "RPT", and the current directory moved to SysPath.
        const QString sys = m_dir.path() + QStringLiteral("/");
        writeIni("; integrator\r\n[options]\r\nsyspath =  " + sys.toLocal8Bit() +
                 "   \r\nDBPath=/data/\r\nDBName= KOVA.db \r\n\r\n[Other]\r\nSysUser=NOBODY\r\n");
        Session s;
        LeeConfiguracion(s);
        QCOMPARE(s.rutaSistema, sys);
        QCOMPARE(s.rutaBaseDatos, QStringLiteral("/data/KOVA.db"));
        QCOMPARE(s.rutaReportes, sys + QStringLiteral("RPT"));
        QCOMPARE(s.usuarioSistema, QString()); // SysUser lives in another section here
        // Both sides are compared in canonical form with a trailing slash, so links in the
        // temporary folder's path do not affect the result.
        QCOMPARE(QDir::currentPath() + QStringLiteral("/"), QDir(sys).canonicalPath() + QStringLiteral("/"));
    }

    void keepsSysPathWithoutSeparatorAsItIs()
    {
        // Without a trailing separator, "RPT" is appended directly: a SysPath of "/tmp/k" gives
        // "/tmp/kRPT".
        writeIni("[Options]\nSysPath=" + m_dir.path().toLocal8Bit() + "\nSysUser=ADMIN\n");
        Session s;
        LeeConfiguracion(s);
        QCOMPARE(s.rutaSistema, m_dir.path());
        QCOMPARE(s.rutaReportes, m_dir.path() + QStringLiteral("RPT"));
        QCOMPARE(s.usuarioSistema, QStringLiteral("ADMIN"));
        QCOMPARE(s.rutaBaseDatos, QString());
    }

    void refusesMissingFileAndEmptySysPath()
    {
        writeIni("[Options]\r\nDBName=KOVA.db\r\n");
        Session s;
        // No SysPath at all is refused.
        QVERIFY_THROWS_EXCEPTION(ConfigError, LeeConfiguracion(s));
        // A folder that is not there would fail every report and lock later, halfway through.
        writeIni("[Options]\r\nSysPath=" + m_dir.path().toLocal8Bit() + "/no/\r\nDBName=KOVA.db\r\n");
        QVERIFY_THROWS_EXCEPTION(ConfigError, LeeConfiguracion(s));
        QFile::remove(QDir(m_dir.path()).filePath(QStringLiteral("KV000.INI")));
        // With the file removed, reading fails the same way.
        QVERIFY_THROWS_EXCEPTION(ConfigError, LeeConfiguracion(s));
    }

    void valueIsCutToTheBufferAndWritingKeepsOtherLines()
    {
        // A value of 300 characters reads back as 254. Lookups ignore the case of both section and
        // key, and a missing key gives an empty string.
        const QByteArray longValue(300, 'x');
        writeIni("[Options]\r\n; keep me\r\nSysPath=" + longValue + "\r\n[Tail]\r\nA=1\r\n");
        IniFile ini(QDir(m_dir.path()).filePath(QStringLiteral("KV000.INI")));
        QVERIFY(ini.load());
        QCOMPARE(ini.value(QStringLiteral("OPTIONS"), QStringLiteral("SYSPATH")).size(), 254);
        QCOMPARE(ini.value(QStringLiteral("Options"), QStringLiteral("Missing")), QString());

        // The first write adds a new key; the second replaces an existing key written in a
        // different case. A fresh load then proves both writes, the other section and the comment
        // line all survived.
        QVERIFY(ini.setValue(QStringLiteral("Options"), QStringLiteral("SystemDB"),
                             QStringLiteral("/k/KV000.MDW")));
        QVERIFY(ini.setValue(QStringLiteral("Options"), QStringLiteral("sysPath"), QStringLiteral("/k/")));
        IniFile again(ini.path());
        QVERIFY(again.load());
        QCOMPARE(again.value(QStringLiteral("options"), QStringLiteral("systemdb")),
                 QStringLiteral("/k/KV000.MDW"));
        QCOMPARE(again.value(QStringLiteral("Options"), QStringLiteral("SysPath")), QStringLiteral("/k/"));
        QCOMPARE(again.value(QStringLiteral("Tail"), QStringLiteral("A")), QStringLiteral("1"));
        QFile file(ini.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("; keep me\r\n"));
    }

    void writingKeepsTheFilesEncoding_data()
    {
        // Each row gives a folder with non-ASCII text, how the file is encoded and the line break
        // it uses.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("UTF-8, Polish")
            << QStringLiteral("/home/łukasz/KOVA/") << int(Written::Utf8) << "\r\n";
        QTest::newRow("UTF-8 with byte-order mark, Cyrillic")
            << QStringLiteral("/srv/Бухгалтерия/KOVA/") << int(Written::Utf8WithMark) << "\r\n";
        QTest::newRow("UTF-8, Japanese, line feeds only")
            << QStringLiteral("/home/会計/KOVA/") << int(Written::Utf8) << "\n";
        // A byte-order mark inside a value must stay part of the value, not be taken for the
        // file's mark.
        QTest::newRow("UTF-8, byte-order mark inside the value")
            << QStringLiteral("/data/\uFEFFKOVA/") << int(Written::Utf8) << "\r\n";
        QTest::newRow("Windows code page")
            << QStringLiteral("C:/Contabilidad/AÑO 2005 – €/") << int(Written::Cp1252) << "\r\n";
        QTest::newRow("Windows code page after a byte-order mark")
            << QStringLiteral("C:/Contabilidad/AÑO/") << int(Written::Cp1252WithMark) << "\r\n";
    }
    void writingKeepsTheFilesEncoding()
    {
        QFETCH(QString, folder);
        QFETCH(int, written);
        QFETCH(QString, lineBreak);
        const auto how = Written(written);
        const QString text = QStringLiteral("[Options]") + lineBreak + QStringLiteral("SysPath=") + folder +
                             lineBreak + QStringLiteral("DBPath=") + folder + lineBreak +
                             QStringLiteral("DBName=KOVA.db") + lineBreak;
        writeIni(encoded(text, how));
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("KV000.INI"));

        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value(kovaini::Section, kovaini::SysPath), folder);
        const QString workgroup = folder + QStringLiteral("KV000.MDW");
        QVERIFY(ini.setValue(kovaini::Section, kovaini::SystemDB, workgroup));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must be exactly the original bytes with the new key appended at the end of the
        // section, in the same encoding and with the same line break.
        QCOMPARE(file.readAll(), encoded(text + QStringLiteral("SystemDB=") + workgroup + lineBreak, how));
        file.close();
        IniFile again(path);
        QVERIFY(again.load());
        QCOMPARE(again.value(kovaini::Section, kovaini::SysPath), folder);
        QCOMPARE(again.value(kovaini::Section, kovaini::SystemDB), workgroup);

        // Setting the value it already holds leaves the file alone.
        const ino_t before = inode(path);
        QVERIFY(again.setValue(kovaini::Section, kovaini::SystemDB, workgroup));
        QCOMPARE(inode(path), before);
    }

    void valueTheEncodingCannotHoldIsNotWritten()
    {
        // "Ñ" can be written in Cp1252, but "ł" cannot, so setValue must fail with an error text
        // and leave the file's bytes as they were.
        const QByteArray windows = toCp1252(QStringLiteral("[Options]\r\nSysPath=C:/AÑO/\r\n"));
        writeIni(windows);
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("KV000.INI"));
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.encoding(), IniFile::Encoding::Cp1252);
        QVERIFY(!ini.setValue(kovaini::Section, kovaini::SysPath, QStringLiteral("/home/łukasz/")));
        QVERIFY(!ini.errorString().isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), windows);
        file.close();

        // A file of plain ASCII takes the text in UTF-8.
        writeIni("[Options]\r\nSysPath=/k/\r\n");
        QVERIFY(ini.load());
        QVERIFY(ini.setValue(kovaini::Section, kovaini::SysPath, QStringLiteral("/home/łukasz/")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The QFile closed earlier is reopened to read the rewritten file.
        QCOMPARE(file.readAll(), QStringLiteral("[Options]\r\nSysPath=/home/łukasz/\r\n").toUtf8());
    }
};
DECL_TEST(TestConfig)
#include "tst_config.moc"
