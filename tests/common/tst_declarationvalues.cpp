#include "declarationkey.h"
#include "perceptionrate.h"
#include "testregistry.h"
#include "vbformat.h"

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

    // One rule for the receipt window and the import: the amount to two decimals first.
    void perception_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("perception");
        QTest::newRow("half at the third decimal")
            << QStringLiteral("10.25") << QStringLiteral("0.02") << QStringLiteral("0.21");
        QTest::newRow("six-decimal rate")
            << QStringLiteral("1000") << QStringLiteral("0.009901") << QStringLiteral("9.9");
        // 0.99 x 0.005 = 0.00495 exactly: to four decimals 0.0050, then 0.01.
        QTest::newRow("four decimals first")
            << QStringLiteral("0.99") << QStringLiteral("0.005") << QStringLiteral("0.01");
        // 1000.495 is 1000.50 first: 20.01, not the 20.00 of the amount as written.
        QTest::newRow("amount with three decimals")
            << QStringLiteral("1000.495") << QStringLiteral("0.02") << QStringLiteral("20.01");
        QTest::newRow("negative halves away")
            << QStringLiteral("-10.25") << QStringLiteral("0.02") << QStringLiteral("-0.21");
        QTest::newRow("no rate") << QStringLiteral("100") << QStringLiteral("0") << QStringLiteral("0");
        QTest::newRow("rate not a number") << QStringLiteral("100") << QString() << QStringLiteral("0");
    }
    void perception()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, perception);
        const std::optional<Money> value = Money::parse(amount);
        QVERIFY(value);
        QCOMPARE(Rate(rate).perceptionOf(*value).toString(), perception);
    }
};

DECL_TEST(TestDeclarationValues)
#include "tst_declarationvalues.moc"
