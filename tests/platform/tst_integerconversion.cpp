// Text to integer: the accepted forms and every border users can type.
#include "platform/AppError.h"
#include "platform/IntegerConversion.h"

#include <QTest>

// Feeds texts to IntegerConversion::strToInt and checks either the number or the error. One table
// holds both kinds of row, and the valid flag decides which way convert() goes. An accepted text
// must give exactly the listed value, a refused one an AppError that quotes the text as it was
// typed.
class TestIntegerConversion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convert_data();
    void convert();
};

void TestIntegerConversion::convert_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << "12345678" << true << 12345678;
    QTest::newRow("leading blanks") << "   42" << true << 42;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("minus") << "-7" << true << -7;
    QTest::newRow("blanks then sign") << "  -15" << true << -15;
    QTest::newRow("minus zero") << "-0" << true << 0;
    QTest::newRow("leading zeros") << "000123" << true << 123;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    // 2147483648 does not fit an int before the minus is applied, so the literal is written as
    // long long and then narrowed.
    QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("dollar hex") << "$ff" << true << 255;
    QTest::newRow("x hex") << "x1F" << true << 31;
    QTest::newRow("X hex") << "XA" << true << 10;
    QTest::newRow("0x hex") << "0x7FFFFFFF" << true << 2147483647;
    QTest::newRow("0X hex") << "0XaB" << true << 171;
    // Hexadecimal digits are taken as a 32-bit pattern, so all bits set gives -1, and the sign bit
    // alone in the next row gives the smallest int.
    QTest::newRow("hex all bits") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex sign bit") << "$80000000" << true << int(-2147483648LL);
    // The sign comes before the prefix: 10 in hexadecimal is 16, then negated.
    QTest::newRow("negative hex") << "-$10" << true << -16;
    // Twelve digits but a value of 1, so the range is judged by the value and not by the number of
    // digits.
    QTest::newRow("hex leading zeros") << "$000000000001" << true << 1;

    // The value column is not looked at for the refused rows; the 0 just fills the cell.
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    // Blanks are accepted in front of the number, not behind it.
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("lone plus") << "+" << false << 0;
    QTest::newRow("lone minus") << "-" << false << 0;
    QTest::newRow("lone dollar") << "$" << false << 0;
    QTest::newRow("lone 0x") << "0x" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    // One above the largest int. In decimal this is refused, although the same bits written as
    // $80000000 are accepted above.
    QTest::newRow("decimal overflow") << "2147483648" << false << 0;
    QTest::newRow("negative overflow") << "-2147483649" << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << false << 0;
    // 2^32 needs a 33rd bit, so it is too large even as a bit pattern.
    QTest::newRow("hex overflow") << "$100000000" << false << 0;
    QTest::newRow("bad hex digit") << "$fg" << false << 0;
    QTest::newRow("double sign") << "--1" << false << 0;
    QTest::newRow("blank after sign") << "- 1" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    // A tab does not count as a leading blank.
    QTest::newRow("tab") << "\t1" << false << 0;
    // A digit by Unicode's rules, which a conversion based on QChar::isDigit() would let through.
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0661") << false << 0;
}

void TestIntegerConversion::convert()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    if (valid) {
        QCOMPARE(IntegerConversion::strToInt(text), value);
        return;
    }
    try {
        IntegerConversion::strToInt(text);
        QFAIL("accepted an invalid integer");
    } catch (const AppError &e) {
        // The quoted text keeps its blanks, so "12 " appears in the message with the blank before
        // the closing quote.
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

QTEST_APPLESS_MAIN(TestIntegerConversion)
#include "tst_integerconversion.moc"
