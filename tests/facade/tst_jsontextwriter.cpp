// The learning records' JSON writer: what it writes reads back through Qt's JSON reader as the
// same values, texts with every character that needs escaping and numbers of every kind.
#include "jsontextwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

using kivqplayer::JsonTextWriter;

// Writes values with JsonTextWriter, parses the bytes with QJsonDocument and compares the result
// with what went in, so an independent parser judges the output. Text rows go out as the value of
// one object key, number rows as the single element of an array. Nested containers are compared
// with the exact bytes instead, which also fixes where commas and colons go. Each test function
// builds its own writer, so no state passes between rows.
class JsonTextWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void textsReadBack_data();
    void textsReadBack();
    void numbersReadBack_data();
    void numbersReadBack();
    void nesting();
};

void JsonTextWriterTest::textsReadBack_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << "plain words";
    QTest::newRow("empty") << "";
    QTest::newRow("quotes and backslashes") << "say \"hi\" \\ \\\" end\\";
    QTest::newRow("line breaks and tabs") << "a\nb\r\nc\td";
    // JSON demands an escape for characters below 0x20, such as 0x01 and 0x1f here; 0x7f lies
    // outside that range and may stand as it is.
    QTest::newRow("other control characters") << QString::fromUtf8("\x01\x1f\x7f x");
    QTest::newRow("beyond ASCII") << QString::fromUtf8("é 中文 😀");
    QTest::newRow("script-like") << "</script><p a='1'>&amp;</p>";
}

void JsonTextWriterTest::textsReadBack()
{
    QFETCH(QString, text);

    JsonTextWriter writer;
    writer.beginObject();
    writer.key("t").value(text);
    writer.endObject();
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(writer.text(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(object.value("t").toString(), text);
}

void JsonTextWriterTest::numbersReadBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("written");
    QTest::addColumn<QJsonValue>("read");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("int") << "int" << -42.0 << QJsonValue(-42);
    // A double holds the lowest int exactly, so the cast back to int in the test loses nothing.
    QTest::newRow("int limit") << "int" << double(std::numeric_limits<int>::min())
                               << QJsonValue(std::numeric_limits<int>::min());
    // 3000000000 is above the largest 32-bit int, 2147483647, so a writer that narrowed the value
    // would show here.
    QTest::newRow("64 bits") << "long" << 3e9 << QJsonValue(qint64(3000000000));
    QTest::newRow("fraction") << "double" << 12.5 << QJsonValue(12.5);
    QTest::newRow("shortest form") << "double" << 0.1 << QJsonValue(0.1);
    QTest::newRow("tiny") << "double" << -1e-7 << QJsonValue(-1e-7);
    // JSON has no form for NaN; the writer has to put null there to keep the document parseable.
    QTest::newRow("not finite") << "double" << nan << QJsonValue(QJsonValue::Null);
    QTest::newRow("truth") << "bool" << 1.0 << QJsonValue(true);
}

void JsonTextWriterTest::numbersReadBack()
{
    QFETCH(QString, kind);
    QFETCH(double, written);
    QFETCH(QJsonValue, read);

    JsonTextWriter writer;
    writer.beginArray();
    // The column carries each number as a double, so the kind decides which overload of value() is
    // under test.
    if (kind == "int")
        writer.value(int(written));
    else if (kind == "long")
        writer.value(qint64(written));
    else if (kind == "bool")
        writer.value(written != 0);
    else
        writer.value(written);
    writer.endArray();
    QCOMPARE(QJsonDocument::fromJson(writer.text()).array().at(0), read);
}

void JsonTextWriterTest::nesting()
{
    JsonTextWriter writer;
    writer.beginObject();
    writer.key("a").beginArray();
    writer.beginObject();
    writer.endObject();
    writer.value(1);
    writer.beginArray();
    writer.endArray();
    writer.endArray();
    writer.key("b").beginObject();
    writer.key("c").value(false);
    writer.endObject();
    writer.endObject();
    // Siblings are separated by commas, with none after a key or before a closing bracket, and
    // empty containers still count as siblings.
    QCOMPARE(writer.text(), QByteArray(R"({"a":[{},1,[]],"b":{"c":false}})"));
}

QTEST_GUILESS_MAIN(JsonTextWriterTest)
#include "tst_jsontextwriter.moc"
