#include "declarationkey.h"
#include "perceptionrate.h"
#include "testregistry.h"

#include <QTest>

class TestDeclarationValues : public QObject {
    Q_OBJECT

private slots:
    // Every form of a period reads back to the same stored text and writes out the others.
    void periodForms_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("stored");
        QTest::newRow("first period")
            << QStringLiteral("10/2002") << QStringLiteral("102002") << QStringLiteral("200210");
        QTest::newRow("january") << QStringLiteral("01/2024") << QStringLiteral("012024")
                                 << QStringLiteral("202401");
        QTest::newRow("december") << QStringLiteral("12/2005") << QStringLiteral("122005")
                                  << QStringLiteral("200512");
    }
    void periodForms()
    {
        QFETCH(QString, field);
        QFETCH(QString, chooser);
        QFETCH(QString, stored);
        const Period fromField = Period::fromField(field);
        QCOMPARE(fromField.stored(), stored);
        QCOMPARE(Period::fromChooser(chooser), fromField);
        QCOMPARE(Period::fromChooser(QLatin1Char(' ') + chooser + QLatin1Char(' ')), fromField);
        QCOMPARE(Period::fromStored(stored).fieldText(), field);
        QCOMPARE(Period::fromStored(stored).chooserText(), chooser);
    }

    // The periods that change the rules: the first one, and cash sales with six-decimal rates.
    void periodRules_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("cashSales");
        QTest::newRow("first period") << QStringLiteral("200210") << true << false;
        QTest::newRow("month before cash sales") << QStringLiteral("200503") << false << false;
        QTest::newRow("cash sales start") << QStringLiteral("200504") << false << true;
        QTest::newRow("later year") << QStringLiteral("201001") << false << true;
    }
    void periodRules()
    {
        QFETCH(QString, stored);
        QFETCH(bool, first);
        QFETCH(bool, cashSales);
        const Period period = Period::fromStored(stored);
        QCOMPARE(period.isFirst(), first);
        QCOMPARE(period.hasCashSales(), cashSales);
        QCOMPARE(period.rateHasSixDecimals(), cashSales);
        QVERIFY(period >= Period::first());
        QCOMPARE(Period::ofDate(QDate(2005, 4, 30)), Period::cashSalesStart());
    }

    void rateStoredForm()
    {
        QCOMPARE(Rate(QStringLiteral("0.009901")).storedText(), QStringLiteral("0.0099"));
        QCOMPARE(Rate(QStringLiteral("0.02")).storedText(), QStringLiteral("0.02"));
        const DeclarationKey key{QStringLiteral("20100123453"), Period::fromStored(QStringLiteral("200504"))};
        QCOMPARE(key.form, QStringLiteral("0947"));
    }

    // One rule for the receipt window and the import: the amount to two decimals first, then
    // the full rate, then two decimals, whatever form the amount was written in.
    void perception_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("perception");
        const auto row = [](const char* name, const char* amount, const char* rate, const char* perception) {
            QTest::newRow(name) << QString::fromLatin1(amount) << QString::fromLatin1(rate)
                                << QString::fromLatin1(perception);
        };
        row("half at the third decimal", "10.25", "0.02", "0.21");
        // 1000.495 is 1000.50 first: 20.01, where the amount as written would give 20.00.
        row("amount with three decimals", "1000.495", "0.02", "20.01");
        // Rounded as written, not first to four decimals (1.0050) and then to two.
        row("amount with six decimals", "1.004951", "1", "1.00");
        row("grouped as typed", "1,234.50", "0.02", "24.69");
        row("six-decimal rate in full", "1000", "0.009901", "9.90");
        row("negative halves away", "-10.25", "0.02", "-0.21");
        row("no rate", "100", "0", "0.00");
        row("rate not a number", "100", "", "0.00");
        row("amount not a number", "abc", "0.02", "0.00");
        // Plain amounts as files and the detail store them, and the forms next to them.
        row("whole amount", "1000", "0.02", "20.00");
        row("one decimal", "10.5", "0.02", "0.21");
        row("leading zeros", "0012.50", "0.02", "0.25");
        row("perception below a cent", "0.2", "0.02", "0.00");
        row("thirteen integer digits", "1234567890123", "0.02", "24691357802.46");
        row("fourteen integer digits", "12345678901234.5", "0.02", "246913578024.69");
        row("point last", "12.", "0.02", "0.24");
        row("point first", ".5", "0.02", "0.01");
        row("plus sign", "+5", "0.02", "0.10");
        row("blanks around", " 5 ", "0.02", "0.10");
        row("negative rate", "100", "-0.02", "-2.00");
    }
    void perception()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, perception);
        QCOMPARE(Rate(rate).perceptionText(amount), perception);
    }
};

DECL_TEST(TestDeclarationValues)
#include "tst_declarationvalues.moc"
