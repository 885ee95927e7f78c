// Lesson information read from a reply, with the watermark flags the service signs: a key
// pair made here signs as the lesson service does (PKCS #1 v1.5, block type 1).
#include "corvanesettings.h"
#include "lessoninfoparser.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

using namespace qcorvane;

namespace {

// Puts the fields into one text, so a failed comparison shows them all side by side. A field
// missing here would differ unnoticed, so a new one that the parser fills belongs in this text
// too.
QString describe(const LessonInfo &i)
{
    return QStringLiteral("class %1 '%2' lesson %3 '%4' type %5 lang '%6' courseware '%7' "
                          "tenant '%8' sign '%9' kind %10 review %11 at %12 status %13 "
                          "flags %14%15%16")
        .arg(i.classId)
        .arg(i.className)
        .arg(i.lessonId)
        .arg(i.lessonName)
        .arg(i.lessonType)
        .arg(i.coursewareLang, i.coursewareId, i.tenantId, i.userSign)
        .arg(i.coursewareKind)
        .arg(i.isReview)
        .arg(i.playPosition)
        .arg(i.studyStatus)
        .arg(i.breathingWatermark)
        .arg(i.twillWatermark)
        .arg(i.marqueeWatermark);
}

// Text that does not parse gives an empty object, not an error; reading() guards against that.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// The caller owns the key and frees it with EVP_PKEY_free; it is null if generation fails. With
// 1024 bits, a signed block is 128 bytes long.
EVP_PKEY *makeKey()
{
    return EVP_RSA_gen(1024);
}

QString pemOf(EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // Copied before BIO_free, because data points into memory that the BIO owns.
    const QString pem = QString::fromLatin1(data, int(size));
    BIO_free(bio);
    return pem;
}

// The block the private key makes of the text, raw.
QByteArray signBlock(EVP_PKEY *key, const QByteArray &text)
{
    // No digest is set, so the padded block holds the text itself and not a hash of it, and the
    // public key can recover the text. The padding takes at least 11 bytes, which leaves room for
    // 117 in a 128-byte block.
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(key, nullptr);
    QByteArray block(EVP_PKEY_get_size(key), '\0');
    // Goes in as the room available and comes back as the length written.
    size_t size = size_t(block.size());
    const bool ok = context && EVP_PKEY_sign_init(context) == 1
        && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1
        && EVP_PKEY_sign(context, reinterpret_cast<unsigned char *>(block.data()), &size,
                         reinterpret_cast<const unsigned char *>(text.constData()),
                         size_t(text.size()))
            == 1;
    // Accepts null, so a failed context needs no branch of its own. Any failed step gives an empty
    // block.
    EVP_PKEY_CTX_free(context);
    return ok ? block.left(int(size)) : QByteArray();
}

} // namespace

// The public half of m_key goes into a settings file that the parser reads its key from, and the
// tests sign with the private half. m_otherKey stands for a signer the settings do not know.
class LessonInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_key = makeKey();
        m_otherKey = makeKey();
        QVERIFY(m_key && m_otherKey);
        QVERIFY(m_dir.isValid());
        {
            // The inner scope matters: QSettings writes the file at the latest when it is
            // destroyed, and the reload below must find the key in it.
            QSettings settings(m_dir.filePath("corvane.ini"), QSettings::IniFormat);
            settings.setValue("watermark/publicKey", pemOf(m_key));
        }
        DeploymentSettings::reload(m_dir.filePath("corvane.ini"));
    }
    void cleanupTestCase()
    {
        // The settings belong to the process, not to this object, so the test's key is dropped by
        // loading a path without a file. Freeing is fine even if key generation failed, as null is
        // accepted.
        DeploymentSettings::reload(QStringLiteral("/nonexistent"));
        EVP_PKEY_free(m_key);
        EVP_PKEY_free(m_otherKey);
    }

    // Each row gives a record, the reply data read into it and the record expected afterwards, so
    // it shows what is overwritten and what is kept.
    void reading_data()
    {
        QTest::addColumn<LessonInfo>("before");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<LessonInfo>("after");

        const LessonInfo empty;
        // Most fields get a value other than their default; a field left at its default could not
        // show whether it was kept or cleared.
        LessonInfo filled;
        filled.classId = 7;
        filled.className = "Class";
        filled.lessonId = 9;
        filled.lessonName = "Lesson";
        filled.lessonType = 2;
        filled.coursewareLang = "en";
        filled.coursewareId = "cw";
        filled.tenantId = "t";
        filled.userSign = "u";
        filled.coursewareKind = 3;
        filled.isReview = true;
        filled.playPosition = 40;
        filled.studyStatus = 2;
        filled.twillWatermark = true;

        QTest::newRow("empty data keeps all") << filled << QByteArray("{}") << filled;
        QTest::newRow("empty record stays no lesson") << empty << QByteArray("{}") << empty;
        // A group that is not an object counts as absent, so nothing is cleared.
        QTest::newRow("groups of another type")
            << filled << QByteArray(R"({"lessonInfo":"x","playUserInfo":[1],"watermarkModel":3})")
            << filled;

        LessonInfo read = empty;
        read.classId = 7;
        read.className = "Class";
        read.lessonId = 9;
        read.lessonName = "Lesson";
        read.lessonType = 2;
        read.coursewareId = "cw";
        read.isReview = true;
        read.coursewareLang = "en";
        // Version 4 in the reply gives kind 3. Below, version 6 gives 5, and version 5 leaves the
        // kind as it was.
        read.coursewareKind = 3;
        QTest::newRow("lesson group")
            << empty << QByteArray(R"({"lessonInfo":{"lessonId":9,"classId":7,"className":"Class",
                "lessonName":"Lesson","lessonType":2,"kivCoursewareId":"cw","isReview":true,
                "langs":"en","kivVersion":4}})")
            << read;

        // Once the lesson group is present, its missing keys clear their fields. The text "9", the
        // fraction 12.5 and the number 1 for a flag read as 0, 0 and false. Fields of the user
        // group and the watermarks stay.
        LessonInfo cleared = filled;
        cleared.classId = 0;
        cleared.className.clear();
        cleared.lessonId = 0;
        cleared.lessonName.clear();
        cleared.lessonType = 0;
        cleared.coursewareId.clear();
        cleared.isReview = false;
        cleared.coursewareLang.clear();
        QTest::newRow("absent keys clear, wrong types read empty, other version keeps kind")
            << filled << QByteArray(R"({"lessonInfo":{"lessonId":"9","classId":12.5,"className":3,
                "isReview":1,"kivVersion":5}})")
            << cleared;

        // The reply repeats the values already in the record, which leaves the kind as the only
        // difference.
        LessonInfo six = filled;
        six.coursewareKind = 5;
        QTest::newRow("version 6")
            << filled << QByteArray(R"({"lessonInfo":{"lessonId":9,"classId":7,"className":"Class",
                "lessonName":"Lesson","lessonType":2,"kivCoursewareId":"cw","isReview":true,
                "langs":"en","kivVersion":6}})")
            << six;

        LessonInfo user = filled;
        user.userSign = "us";
        user.tenantId = "tn";
        // A user group without a lesson result resets position and status to 0 instead of keeping
        // 40 and 2.
        user.playPosition = 0;
        user.studyStatus = 0;
        QTest::newRow("user group without result")
            << filled << QByteArray(R"({"playUserInfo":{"userSign":"us","tenantId":"tn"}})")
            << user;
        // Changing the record again is harmless, as the row above holds its own copy.
        user.playPosition = 33;
        user.studyStatus = 1;
        QTest::newRow("user group with result")
            << filled << QByteArray(R"({"playUserInfo":{"userSign":"us","tenantId":"tn",
                "lessonResult":{"playPosition":33,"status":1}}})")
            << user;

        QTest::newRow("empty watermark model keeps flags")
            << filled << QByteArray(R"({"watermarkModel":{}})") << filled;
        LessonInfo marquee = filled;
        // An empty model changes nothing, but a model with one key also decides the flags it does
        // not name: twill goes from on to off.
        marquee.twillWatermark = false;
        marquee.marqueeWatermark = true;
        QTest::newRow("watermark model clears what it lacks")
            << filled << QByteArray(R"({"watermarkModel":{"marqueeWatermark":true}})") << marquee;
    }
    void reading()
    {
        QFETCH(LessonInfo, before);
        QFETCH(QByteArray, data);
        QFETCH(LessonInfo, after);
        // A typing error in a row's JSON would parse to an empty object, and a row that expects no
        // change would then pass for the wrong reason.
        QVERIFY(!json(data).isEmpty() || data == "{}");
        LessonInfo info = before;
        utility::parseLessonInfo(json(data), info);
        QCOMPARE(describe(info), describe(after));
    }

    void watermarks_data()
    {
        QTest::addColumn<QString>("wmm"); // "-" when absent
        QTest::addColumn<QString>("flags"); // breathing, twill, marquee

        const auto sign = [this](EVP_PKEY *key, const QByteArray &text) {
            return QString::fromLatin1(signBlock(key, text).toBase64());
        };
        const QByteArray marquee = R"({"marqueeWatermark":true})";
        QByteArray changed = signBlock(m_key, marquee);
        // Flips a single bit inside the 128-byte block, so what the public key recovers is no
        // longer the signed text.
        changed[40] = char(changed.at(40) ^ 0x01);
        const QByteArray block = signBlock(m_key, marquee);

        QTest::newRow("no wmm: unsigned flags stand") << "-"
                                                      << "010";
        QTest::newRow("valid wmm overrides") << sign(m_key, marquee) << "001";
        // The decoded data is 428 bytes long, and only the first 128 are used.
        QTest::newRow("valid wmm, data after the block ignored")
            << QString::fromLatin1((block + QByteArray(300, 'x')).toBase64()) << "001";
        // An accepted object turns off the flags it lacks, so the result is 000. Compare the
        // signed empty object below, which gives 111.
        QTest::newRow("signed all off") << sign(m_key, R"({"twillWatermark":false})") << "000";
        // From here on the wmm is present but unusable, and every flag goes on. The unsigned 010
        // does not stand in for it.
        QTest::newRow("not Base64") << "@@@@ !!!!"
                                    << "111";
        // An empty text is still a wmm that is present, unlike the "-" row.
        QTest::newRow("empty text") << ""
                                    << "111";
        QTest::newRow("shorter than a block")
            << QString::fromLatin1(block.left(block.size() - 1).toBase64()) << "111";
        QTest::newRow("block of another key") << sign(m_otherKey, marquee) << "111";
        QTest::newRow("one changed byte") << QString::fromLatin1(changed.toBase64()) << "111";
        // In these last three rows the signature is good but the content is not an object with
        // keys, which counts the same as a bad signature.
        QTest::newRow("signed array") << sign(m_key, "[true]") << "111";
        QTest::newRow("signed text not JSON") << sign(m_key, "marquee") << "111";
        QTest::newRow("signed empty object") << sign(m_key, "{}") << "111";
    }
    void watermarks()
    {
        QFETCH(QString, wmm);
        QFETCH(QString, flags);
        // The unsigned model turns on twill alone, so the three outcomes differ: 010 means
        // unsigned flags used, 001 or 000 signed ones, and 111 a refused wmm.
        QJsonObject data = json(R"({"watermarkModel":{"twillWatermark":true}})");
        if (wmm != "-")
            data.insert("wmm", wmm);
        LessonInfo info;
        utility::parseLessonInfo(data, info);
        QCOMPARE(QStringLiteral("%1%2%3")
                     .arg(int(info.breathingWatermark))
                     .arg(int(info.twillWatermark))
                     .arg(int(info.marqueeWatermark)),
                 flags);
    }

    // There is no watermark model here, so the flags come from the refused wmm alone.
    void wmmOfAnotherTypeTurnsAllOn()
    {
        LessonInfo info;
        utility::parseLessonInfo(json(R"({"wmm":5})"), info);
        QVERIFY(info.breathingWatermark && info.twillWatermark && info.marqueeWatermark);
    }

    // Bytes past Latin-1 survive: the recovered text is read from its own bytes.
    void decryptedTextKeepsItsBytes()
    {
        const QByteArray text = "{\"n\":\"\xc3\xa9\"}";
        const QString recovered
            = utility::decryptInfo(QString::fromLatin1(signBlock(m_key, text).toBase64()));
        // The recovered text holds one character per byte, so toLatin1 gives the bytes back. The
        // two bytes C3 A9 become a single letter only when convertToJsonObject reads them as
        // UTF-8.
        QCOMPARE(recovered.toLatin1(), text);
        QCOMPARE(utility::convertToJsonObject(recovered).value("n").toString(),
                 QString::fromUtf8("\xc3\xa9"));
    }

    // The key is kept once read, but a change of the deployment settings' key takes effect.
    void decryptionFollowsTheSettingsKey()
    {
        const QByteArray text = "{\"k\":1}";
        // Signs with the key given but decrypts with whichever key the settings hold at that
        // moment.
        const auto decrypted = [&](EVP_PKEY *key) {
            return utility::decryptInfo(QString::fromLatin1(signBlock(key, text).toBase64()));
        };
        // Also makes sure the first key has been read and kept before the settings change.
        QCOMPARE(decrypted(m_key).toLatin1(), text);
        const QString other = m_dir.filePath("other.ini");
        {
            QSettings settings(other, QSettings::IniFormat);
            settings.setValue("watermark/publicKey", pemOf(m_otherKey));
        }
        DeploymentSettings::reload(other);
        // Both results are taken and the first settings restored before anything is compared. A
        // failed comparison leaves the function at once and would otherwise leave the other key in
        // place for later tests.
        const QString withOther = decrypted(m_otherKey);
        const QString withFirst = decrypted(m_key);
        DeploymentSettings::reload(m_dir.filePath("corvane.ini"));
        QCOMPARE(withOther.toLatin1(), text);
        // A block of the wrong key gives an empty text, not unreadable characters.
        QVERIFY(withFirst.isEmpty());
        QCOMPARE(decrypted(m_key).toLatin1(), text);
    }

private:
    // Holds both settings files and removes them when the test object is destroyed.
    QTemporaryDir m_dir;
    // Owned by this class: made in initTestCase and freed in cleanupTestCase, so the data
    // functions can sign with them in between.
    EVP_PKEY *m_key = nullptr;
    EVP_PKEY *m_otherKey = nullptr;
};

QTEST_GUILESS_MAIN(LessonInfoTest)
#include "tst_lessoninfo.moc"
