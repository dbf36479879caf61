#pragma once

#include <QDate>
#include <QString>
#include <compare>

/// A period of the form, held as it is stored: "YYYYMM" (an annual period keeps only its year,
/// "YYYY"). The period field shows it as "MM/YYYY", the choosers as "MMYYYY".
class Period {
public:
    Period() = default;
    /// The period as stored, "YYYYMM", taken as given.
    static Period fromStored(const QString& yyyymm) { return Period(yyyymm); }
    /// The period field's text "MM/YYYY": its last four characters followed by its first two.
    static Period fromField(const QString& fieldText);
    /// A chooser's text "MMYYYY" (blanks around it ignored).
    static Period fromChooser(const QString& chooserText);
    /// The month `date` falls in.
    static Period ofDate(const QDate& date);

    /// The first period the form can be declared for.
    static Period first();
    /// The first period with cash sales (vouchers that serve as receipts), and the first whose
    /// perception rate is read with six decimals.
    static Period cashSalesStart();

    bool isEmpty() const { return m_stored.isEmpty(); }
    /// "YYYYMM"
    const QString& stored() const { return m_stored; }
    /// "MM/YYYY"
    QString fieldText() const;
    /// "MMYYYY"
    QString chooserText() const;
    QString yearText() const { return m_stored.left(4); }
    QString monthText() const { return m_stored.mid(4, 2); }

    bool isFirst() const { return *this == first(); }
    /// Vouchers may serve as receipts of cash sales from this period on.
    bool hasCashSales() const { return *this >= cashSalesStart(); }
    /// The rate of this period is read with six decimals, not four.
    bool rateHasSixDecimals() const { return *this >= cashSalesStart(); }

    /// Periods compare as their stored texts do.
    friend bool operator==(const Period& a, const Period& b) { return a.m_stored == b.m_stored; }
    friend std::strong_ordering operator<=>(const Period& a, const Period& b)
    {
        const int c = QString::compare(a.m_stored, b.m_stored);
        return c < 0   ? std::strong_ordering::less
               : c > 0 ? std::strong_ordering::greater
                       : std::strong_ordering::equal;
    }

private:
    explicit Period(QString stored) : m_stored(std::move(stored)) {}
    QString m_stored;
};
