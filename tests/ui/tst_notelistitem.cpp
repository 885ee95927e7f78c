// One note item over the real player with the sample lesson open, against the note service of
// the local school service: saving with and without a picture, saves and uploads the service
// refuses or leaves unanswered, the text limit, marks, deletes and the picture of a listed note.
#include "hostilereplies.h"
#include "imageaddwidget.h"
#include "lessonplayer.h"
#include "notelesson.h"
#include "notelistitem.h"
#include "notetext.h"
#include "serviceanswer.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

using localschool::LessonServices;
using localschool::RecordedRequest;
using localschool::ScriptedReply;
using qcorvane::NoteItemData;
using qcorvane::NoteListItem;
using qcorvane::NoteMode;
using qcorvane::NoteType;
using Misstep = LessonServices::Misstep;
using NoteCall = LessonServices::NoteCall;

// Puts one NoteListItem at a time into a panel beside a lesson that stays open for the whole run,
// works it through its child widgets and compares what it shows with what the note service
// received. A save first uploads a picture that has no address yet and then adds or edits the
// note; scripted missteps and the tamper hook spoil single calls on that way. item() sets m_item,
// which the other helpers work on, and cleanup() deletes it. The service keeps the notes and
// uploads of earlier cases, so counts are mostly compared with one taken within the case.
Q_DECLARE_METATYPE(Misstep)
Q_DECLARE_METATYPE(NoteCall)

namespace {

const QByteArray kNotes = "/v1/note_oem";
const QByteArray kUpload = "/v1/file";

// A body that isn't a JSON object gives an empty one, so its fields read as empty strings and
// zeros.
QJsonObject body(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

class NoteListItemTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void savesNoteWithGrabbedPicture();
    void refusedSaveStaysOpen_data();
    void refusedSaveStaysOpen();
    void refusedUpload_data();
    void refusedUpload();
    void savedPictureIsNotUploadedAgain();
    void pictureBox();
    void textLimit_data();
    void textLimit();
    void addText_data();
    void addText();
    void display_data();
    void display();
    void mark_data();
    void mark();
    void deleteNote_data();
    void deleteNote();
    void listedPicture_data();
    void listedPicture();

private:
    NoteListItem *item(NoteType type, const NoteItemData &note);
    // A new note of mine in the editor.
    NoteListItem *newItem();
    // Null when the item has no such widget, which some cases check for. It looks below the item
    // only; the picture popup hangs on the panel and is not found here.
    template<typename T> T *child(const char *name) const
    {
        return m_item->findChild<T *>(QLatin1String(name));
    }
    void type(const QString &text);
    void clickSave();
    // Until the save clicked last has ended, the editor open again or closed.
    bool saveEnded();
    void grabPicture();

    NoteLesson m_lesson;
    NoteListItem *m_item = nullptr;
    QByteArray m_picturePng;
};

void NoteListItemTest::initTestCase()
{
    // QSignalSpy needs this type registered to record the argument of
    // QNetworkAccessManager::finished.
    qRegisterMetaType<QNetworkReply *>();
    QString error;
    QVERIFY2(m_lesson.start(&error), qPrintable(error));
    // listedPicture() expects this size, 40 x 30, in the preview.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QBuffer buffer(&m_picturePng);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    m_lesson.school.server.route("/pictures/page.png", [this](const RecordedRequest &) {
        return ScriptedReply::text(m_picturePng).withHeader("Content-Type", "image/png");
    });
    // A body that never ends: the fetch has to be broken off on the receiving side for finished to
    // be emitted at all.
    m_lesson.school.server.route("/pictures/endless.png", [](const RecordedRequest &) {
        return localschool::endlessBody(false);
    });
    // Made once; item() adds each new item to it, and deleting an item takes it out again.
    new QVBoxLayout(m_lesson.panel);
}

void NoteListItemTest::cleanupTestCase()
{
    m_lesson.stop();
}

void NoteListItemTest::init()
{
    m_lesson.school.server.clearRequests();
    m_lesson.log.clear();
}

void NoteListItemTest::cleanup()
{
    // The tamper hook belongs to the shared service and would otherwise change the replies of the
    // next case.
    m_lesson.school.lessons.setTamper({});
    delete m_item;
    m_item = nullptr;
}

NoteListItem *NoteListItemTest::item(NoteType type, const NoteItemData &note)
{
    m_item
        = new NoteListItem(m_lesson.lessonPlayer, type, note, &m_lesson.pictures, m_lesson.panel);
    m_lesson.panel->layout()->addWidget(m_item);
    m_item->show();
    return m_item;
}

NoteListItem *NoteListItemTest::newItem()
{
    item(NoteType::Mine, m_lesson.newNote());
    m_item->switchNoteMode(NoteMode::Edit);
    // Only a warning, since QVERIFY returns without a value and can't be used in a function that
    // has to return one.
    if (!editorLaidOut(m_item))
        qWarning("the editor has no size");
    return m_item;
}

void NoteListItemTest::type(const QString &text)
{
    auto *edit = child<QTextEdit>("edit_content");
    edit->setFocus();
    // The first key replaces the selected text, so the editor ends with just the new text. An
    // empty string would press no key and leave the old text as it was.
    edit->selectAll();
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, lines.at(i));
    }
}

// The checks here end only this helper; the calling case goes on, though it counts as failed.
void NoteListItemTest::clickSave()
{
    auto *save = child<QPushButton>("save");
    QVERIFY(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    // The label changes within the click itself. saveEnded() relies on that, as it would otherwise
    // take the "save" from before the click for the end.
    QCOMPARE(save->text(), QStringLiteral("saving"));
}

// Tells only that the save is over, not how; the callers look at isEditing() or isValid() for
// that.
bool NoteListItemTest::saveEnded()
{
    return QTest::qWaitFor([this] { return child<QPushButton>("save")->text() == "save"; },
                           kWaitMs);
}

// Meant for an item without a picture. Once there is one, a click on the box shows or hides the
// popup instead of grabbing.
void NoteListItemTest::grabPicture()
{
    clickBox(child<QCheckBox>("pic"));
    QVERIFY(!m_item->picture().isNull());
}

void NoteListItemTest::savesNoteWithGrabbedPicture()
{
    newItem();
    const int point = int(NoteLesson::kPositionMs / 1000);
    grabPicture();
    const QString text = "one\ntwo\nthree\nfour";
    type(text);
    QSignalSpy added(m_item, &NoteListItem::addNodeItemSuccess);
    clickSave();
    QVERIFY(added.wait(kWaitMs));

    const QList<QByteArray> names = m_lesson.school.lessons.uploadNames();
    // Uploads are not cleared between cases, so this count and the "1.png" below hold only while
    // this case uploads before the others.
    QCOMPARE(names.size(), 1);
    QVERIFY2(QRegularExpression("^kiv_note_\\d{14}\\.png$").match(names.first()).hasMatch(),
             names.first());
    // The picture goes out at its grabbed size, not at that of its small display label.
    QCOMPARE(QImage::fromData(m_lesson.school.lessons.uploads().first(), "PNG").size(),
             m_item->picture().size());
    const QList<RecordedRequest> adds = m_lesson.requests("POST", kNotes);
    QCOMPARE(adds.size(), 1);
    const QJsonObject sent = body(adds.first());
    QVERIFY(sent.value("notePicture").toString().endsWith("/uploads/1.png"));
    QCOMPARE(sent.value("noteContent").toString(), text);
    QCOMPARE(sent.value("secondPoint").toInt(), point);
    QCOMPARE(sent.value("lesson_id").toInt(), m_lesson.school.firstLessonId);
    QCOMPARE(sent.value("class_id").toInt(), m_lesson.classId());

    QVERIFY(!m_item->isEditing());
    QVERIFY(m_item->isValid());
    // Folded, the first three lines stay and the fourth becomes "...".
    QCOMPARE(child<QTextBrowser>("note_item_display_content")->toPlainText(),
             QStringLiteral("one\ntwo\nthree..."));
    QVERIFY(child<QCheckBox>("foldBtn")->isVisible());
    QVERIFY(child<QLabel>("note_item_display_imgLabel")->isVisible());
    auto *time = child<QPushButton>("time_toolBtn");
    QVERIFY(time->isVisible());
    QCOMPARE(time->text(), qcorvane::noteTimeText(point));

    // Moved away first, so that it is the click on the time that brings the position back.
    m_lesson.lessonPlayer->setCurrentPosition(0);
    QTRY_COMPARE_WITH_TIMEOUT(m_lesson.lessonPlayer->currentPosition(), qint64(0), kWaitMs);
    QTest::mouseClick(time, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_lesson.lessonPlayer->currentPosition(), qint64(point) * 1000,
                              kWaitMs);
    // The lesson is shared, and later cases take their notes at this position.
    m_lesson.lessonPlayer->setCurrentPosition(NoteLesson::kPositionMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_lesson.lessonPlayer->currentPosition(), NoteLesson::kPositionMs,
                              kWaitMs);
}

void NoteListItemTest::refusedSaveStaysOpen_data()
{
    QTest::addColumn<NoteCall>("call");
    QTest::addColumn<Misstep>("misstep");

    QTest::newRow("add refused") << NoteCall::Add << Misstep::Refuse;
    QTest::newRow("add unanswered") << NoteCall::Add << Misstep::Silence;
    QTest::newRow("edit refused") << NoteCall::Edit << Misstep::Refuse;
    QTest::newRow("edit unanswered") << NoteCall::Edit << Misstep::Silence;
}

void NoteListItemTest::refusedSaveStaysOpen()
{
    QFETCH(NoteCall, call);
    QFETCH(Misstep, misstep);

    LessonServices &service = m_lesson.school.lessons;
    const int notesBefore = service.notes().size();
    newItem();
    grabPicture();
    type("before");
    // An edit needs a note the service knows, so this row saves honestly first and sets up the
    // misstep only afterwards.
    if (call == NoteCall::Edit) {
        clickSave();
        QVERIFY(saveEnded());
        QVERIFY(m_item->isValid());
        m_item->switchNoteMode(NoteMode::Edit);
    }
    // An equal cache key later on shows that the item kept this very picture instead of grabbing a
    // new one.
    const qint64 pictureKey = m_item->picture().cacheKey();
    const int point = m_item->draft().secondPoint;
    type("as typed");
    service.scriptNoteCall(call, misstep);
    QSignalSpy gone(m_item, &NoteListItem::needDeleteItem);
    QSignalSpy edited(m_item, &NoteListItem::editNodeItemSuccess);
    QSignalSpy added(m_item, &NoteListItem::addNodeItemSuccess);
    clickSave();
    // An unanswered call has to be given up within kWaitMs, or the editor would stay at "saving"
    // and this would fail.
    QVERIFY(saveEnded());

    QVERIFY(m_item->isEditing());
    QVERIFY(gone.isEmpty() && edited.isEmpty() && added.isEmpty());
    QCOMPARE(child<QTextEdit>("edit_content")->toPlainText(), QStringLiteral("as typed"));
    QCOMPARE(m_item->draft().secondPoint, point);
    QCOMPARE(child<QCheckBox>("edit_time_checkbox")->text(), qcorvane::noteTimeText(point));
    QCOMPARE(m_item->picture().cacheKey(), pictureKey);
    QVERIFY(child<QCheckBox>("pic")->isChecked());
    QVERIFY(child<QPushButton>("save")->isEnabled());
    // The edit row already added its note with the honest first save; the refused call itself adds
    // nothing in either row.
    QCOMPARE(service.notes().size(), notesBefore + (call == NoteCall::Edit ? 1 : 0));

    // The misstep applied to one call only, so the same save goes through now without anything
    // being typed again.
    clickSave();
    QVERIFY(saveEnded());
    QVERIFY(!m_item->isEditing());
    QCOMPARE(service.notes().size(), notesBefore + 1);
    QCOMPARE(service.notes().last().value("noteContent").toString(), QStringLiteral("as typed"));
    // One upload for all saves of the case: the address got with the first save is kept even when
    // the note call after it was refused.
    QCOMPARE(m_lesson.requests("POST", kUpload).size(), 1);
}

void NoteListItemTest::refusedUpload_data()
{
    QTest::addColumn<bool>("refused"); // else answered without an address
    QTest::addColumn<bool>("retry");

    QTest::newRow("refused, retried") << true << true;
    QTest::newRow("refused, given up") << true << false;
    QTest::newRow("no address, retried") << false << true;
    QTest::newRow("no address, given up") << false << false;
}

void NoteListItemTest::refusedUpload()
{
    QFETCH(bool, refused);
    QFETCH(bool, retry);

    LessonServices &service = m_lesson.school.lessons;
    if (refused) {
        service.scriptNoteCall(NoteCall::Upload, Misstep::Refuse);
    } else {
        bool once = true;
        // Only the first upload is answered with success but no address. The lambda changes its
        // own copy of once, hence mutable.
        service.setTamper([once](const RecordedRequest &request, ScriptedReply honest) mutable {
            if (request.path != kUpload || !once)
                return honest;
            once = false;
            return localschool::serviceSuccess(QJsonObject { { "id", 1 } });
        });
    }
    newItem();
    grabPicture();
    type("with a picture");
    QSignalSpy added(m_item, &NoteListItem::addNodeItemSuccess);
    // Set up before the click, because the question appears while the case is waiting for the save
    // to finish.
    ModalAnswer answer(retry ? "upload img again" : "Cancel");
    clickSave();
    // The note is added in all four rows; giving up on the picture doesn't give up the text.
    QVERIFY(added.wait(kWaitMs));

    QVERIFY(answer.answered());
    QVERIFY(answer.texts().contains("upload image error"));
    const QList<RecordedRequest> uploads = m_lesson.requests("POST", kUpload);
    QCOMPARE(uploads.size(), retry ? 2 : 1);
    if (retry) {
        // The retry sends the same bytes under the same Content-Type, so the service gets the
        // picture as it was first sent.
        QCOMPARE(uploads.at(1).body, uploads.at(0).body);
        QCOMPARE(uploads.at(1).header("Content-Type"), uploads.at(0).header("Content-Type"));
    }
    const QString sentPicture
        = body(m_lesson.requests("POST", kNotes).first()).value("notePicture").toString();
    // Given up, the note goes out with an empty address, and the item drops its picture and hides
    // the label too.
    QCOMPARE(sentPicture.isEmpty(), !retry);
    QCOMPARE(m_item->picture().isNull(), !retry);
    QCOMPARE(child<QLabel>("note_item_display_imgLabel")->isVisible(), retry);
}

void NoteListItemTest::savedPictureIsNotUploadedAgain()
{
    newItem();
    grabPicture();
    type("first");
    clickSave();
    QVERIFY(saveEnded());
    m_item->switchNoteMode(NoteMode::Edit);
    type("second");
    QSignalSpy edited(m_item, &NoteListItem::editNodeItemSuccess);
    clickSave();
    QVERIFY(edited.wait(kWaitMs));
    QCOMPARE(m_lesson.requests("POST", kUpload).size(), 1);
    // The service gave the note its id with the first save, and the edit is addressed by it.
    const QList<RecordedRequest> edits
        = m_lesson.requests("PUT", kNotes + "/" + QByteArray::number(m_item->note().noteId));
    QCOMPARE(edits.size(), 1);
    // keys() comes sorted, so the comparison is exact: an edit sends neither the lesson and class
    // ids nor the time point.
    QCOMPARE(body(edits.first()).keys(), QStringList({ "isPublic", "noteContent", "notePicture" }));
    QCOMPARE(body(edits.first()).value("notePicture").toString(), m_item->note().notePicture);
}

void NoteListItemTest::pictureBox()
{
    newItem();
    auto *box = child<QCheckBox>("pic");
    auto *save = child<QPushButton>("save");
    QVERIFY(!box->isChecked() && !save->isEnabled());

    clickBox(box);
    // The popup is looked up in the panel, since it is no child of the item.
    auto *popup = m_lesson.panel->findChild<qcorvane::ImageAddWidget *>();
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(popup->pixmap().cacheKey(), m_item->picture().cacheKey());
    QVERIFY(!m_item->picture().isNull());
    QVERIFY(box->isChecked() && save->isEnabled());

    // The second click hides the popup but the box stays checked: its mark says that there is a
    // picture, not that the popup is open.
    clickBox(box);
    QVERIFY(!popup->isVisible());
    QVERIFY(box->isChecked());

    // The text rule looks at the picture address only, which a grabbed picture lacks.
    type("x");
    QVERIFY(save->isEnabled());
    QTest::keyClick(child<QTextEdit>("edit_content"), Qt::Key_Backspace);
    QVERIFY(!save->isEnabled());

    clickBox(box);
    QVERIFY(popup->isVisible());
    // Emitted directly, because the popup's delete button is visible only while the pointer is
    // over it.
    emit popup->deleteImg();
    QVERIFY(m_item->picture().isNull());
    QVERIFY(!box->isChecked() && !save->isEnabled());
    // The popup may go only once the event loop runs, so this waits; the pointer above must not be
    // used from here on.
    QTRY_VERIFY(!m_lesson.panel->findChild<qcorvane::ImageAddWidget *>());
}

void NoteListItemTest::textLimit_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("cursorAt");
    QTest::addColumn<int>("pasted");
    QTest::addColumn<int>("kept");

    // With 790 of 800 characters held there is room for 10, so the first 10 of the 50 pasted ones
    // stay, wherever the cursor is.
    QTest::newRow("pasted at the end") << 790 << 790 << 50 << 10;
    QTest::newRow("pasted in the middle") << 790 << 100 << 50 << 10;
    QTest::newRow("fits") << 700 << 700 << 100 << 100;
    QTest::newRow("full") << 800 << 0 << 1 << 0;
}

void NoteListItemTest::textLimit()
{
    QFETCH(int, held);
    QFETCH(int, cursorAt);
    QFETCH(int, pasted);
    QFETCH(int, kept);

    newItem();
    auto *edit = child<QTextEdit>("edit_content");
    edit->setPlainText(QString(held, 'a'));
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(cursorAt);
    edit->setTextCursor(cursor);
    QString paste;
    // Digits among the held letters show which part of the paste was kept and where it went.
    for (int i = 0; i < pasted; ++i)
        paste += QChar('0' + i % 10);
    edit->insertPlainText(paste);

    // For the paste in the middle: 100 letters, "0123456789", then the other 690 letters, 800 in
    // all. The overflow is cut from the paste, never from the text after the cursor, which ends at
    // 110.
    QCOMPARE(edit->toPlainText(),
             QString(cursorAt, 'a') + paste.left(kept) + QString(held - cursorAt, 'a'));
    QCOMPARE(edit->textCursor().position(), cursorAt + kept);
    QCOMPARE(child<QLabel>("edit_content_count_label")->text(),
             QStringLiteral("%1/800").arg(held + kept));
}

void NoteListItemTest::addText_data()
{
    // Passed as int, because NoteType is not declared as a metatype here as the other two enums
    // are.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << int(NoteType::Mine) << ""
                           << "handed";
    QTest::newRow("on a line of its own") << int(NoteType::Mine) << "mine"
                                          << "mine\nhanded";
    QTest::newRow("all list") << int(NoteType::All) << ""
                              << "";
}

void NoteListItemTest::addText()
{
    QFETCH(int, type);
    QFETCH(QString, held);
    QFETCH(QString, shown);

    NoteItemData note = m_lesson.newNote();
    note.noteContent = held;
    item(NoteType(type), note);
    m_item->switchNoteMode(NoteMode::Edit);
    m_item->addText("handed");
    auto *edit = child<QTextEdit>("edit_content");
    // An item of the all list may have no editor; a null one then reads as the empty text the row
    // expects.
    QCOMPARE(edit ? edit->toPlainText() : QString(), shown);
}

void NoteListItemTest::display_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withTime");
    QTest::addColumn<bool>("isPublic");
    QTest::addColumn<QString>("folded");
    QTest::addColumn<bool>("foldable");

    // Three lines is the most shown whole; the fourth brings the "..." and the fold button.
    QTest::newRow("three lines") << int(NoteType::Mine) << "a\nb\nc" << true << false << "a\nb\nc"
                                 << false;
    QTest::newRow("four lines") << int(NoteType::Mine) << "a\nb\nc\nd" << false << true
                                << "a\nb\nc..." << true;
    QTest::newRow("classmate's") << int(NoteType::All) << "a\nb\nc\nd" << true << true
                                 << "a\nb\nc..." << true;
}

void NoteListItemTest::display()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, withTime);
    QFETCH(bool, isPublic);
    QFETCH(QString, folded);
    QFETCH(bool, foldable);

    NoteItemData note = m_lesson.newNote();
    note.noteId = 7;
    note.noteContent = text;
    note.isDisplayTime = withTime;
    note.isPublic = isPublic;
    // 125 s is 2 minutes and 5 seconds, shown as 02:05. The text is set even when the button is
    // hidden.
    note.secondPoint = 125;
    note.userName = "Mira";
    item(NoteType(type), note);

    auto *content = child<QTextBrowser>("note_item_display_content");
    auto *fold = child<QCheckBox>("foldBtn");
    QCOMPARE(content->toPlainText(), folded);
    QCOMPARE(fold->isVisible(), foldable);
    QCOMPARE(child<QPushButton>("time_toolBtn")->isVisible(), withTime);
    QCOMPARE(child<QPushButton>("time_toolBtn")->text(), QStringLiteral("02:05"));
    QCOMPARE(child<QLabel>("note_item_display_imgLabel")->isVisible(), false);
    if (type == int(NoteType::Mine)) {
        QCOMPARE(child<QPushButton>("lock")->isVisible(), !isPublic);
        QVERIFY(!child<QCheckBox>("addToMy"));
    } else {
        QCOMPARE(child<QPushButton>("name")->text(), QStringLiteral("Mira"));
        QVERIFY(!child<QPushButton>("lock") && !child<QPushButton>("edit"));
    }
    if (!foldable)
        return;
    // Taken while folded; the content has to grow once the click unfolds it.
    const int foldedHeight = content->height();
    QTest::mouseClick(fold, Qt::LeftButton);
    QCOMPARE(content->toPlainText(), text);
    QCOMPARE(fold->text(), QStringLiteral("fold"));
    QVERIFY(content->height() > foldedHeight);
}

void NoteListItemTest::mark_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("refused");

    QTest::newRow("agreed") << false << false;
    QTest::newRow("refused") << false << true;
    QTest::newRow("marked before") << true << false;
}

void NoteListItemTest::mark()
{
    QFETCH(bool, marked);
    QFETCH(bool, refused);

    LessonServices &service = m_lesson.school.lessons;
    NoteItemData note;
    note.noteId = service.addClassmateNote(m_lesson.school.firstLessonId, "Mira", "hers");
    note.userName = "Mira";
    note.isFavoriteByOne = marked;
    item(NoteType::All, note);
    // The agreed row answers late, so that the check right after the click sees the box before the
    // service has spoken. In the row marked before, no request should come from the click.
    service.scriptNoteCall(NoteCall::Mark, refused ? Misstep::Refuse : Misstep::Late, 300);
    const QList<int> marksBefore = service.marks();
    QSignalSpy markedSpy(m_item, &NoteListItem::markNoteSuccess);
    // A refused mark emits no signal of the item, so the end of the reply is watched at the
    // network manager.
    QSignalSpy answered(m_lesson.school.client.networkAccessManager(),
                        &QNetworkAccessManager::finished);
    auto *box = child<QCheckBox>("addToMy");
    QCOMPARE(box->isChecked(), marked);
    clickBox(box);
    // A click doesn't mark the box by itself; that waits for the service's agreement. A box marked
    // before can't be cleared by a click.
    QCOMPARE(box->isChecked(), marked);
    if (marked) {
        // A mark of another note goes after the click; only it arrives.
        QObject receiver;
        const int other = service.addClassmateNote(m_lesson.school.firstLessonId, "Ola", "x");
        bool otherAnswered = false;
        m_lesson.school.client.markOtherNote(
            other, { &receiver, [&](const qcorvane::Request &, const qcorvane::Response &) {
                        otherAnswered = true;
                    } });
        QTRY_VERIFY_WITH_TIMEOUT(otherAnswered, kWaitMs);
        // Had the click sent a mark as well, this note's id would stand in the list along with the
        // other one.
        QCOMPARE(service.marks(), marksBefore + QList<int> { other });
        QVERIFY(box->isChecked());
        QCOMPARE(box->toolTip(), QStringLiteral("has been added to my note"));
        return;
    }
    if (refused) {
        // The reply has been handled once the client's network layer is done with it.
        QVERIFY(answered.wait(kWaitMs));
        QVERIFY(markedSpy.isEmpty());
        QVERIFY(!box->isChecked());
        QCOMPARE(service.marks(), marksBefore);
        return;
    }
    QVERIFY(markedSpy.wait(kWaitMs));
    QVERIFY(box->isChecked());
    QCOMPARE(box->toolTip(), QStringLiteral("has been added to my note"));
    QCOMPARE(service.marks(), marksBefore + QList<int> { note.noteId });
}

void NoteListItemTest::deleteNote_data()
{
    QTest::addColumn<bool>("refused");

    QTest::newRow("deleted") << false;
    QTest::newRow("refused") << true;
}

void NoteListItemTest::deleteNote()
{
    QFETCH(bool, refused);

    newItem();
    type("to go");
    clickSave();
    QVERIFY(saveEnded());
    const int before = m_lesson.school.lessons.notes().size();
    if (refused)
        m_lesson.school.lessons.scriptNoteCall(NoteCall::Delete, Misstep::Refuse);
    QSignalSpy gone(m_item, &NoteListItem::needDeleteItem);
    m_item->deleteNoteItem();
    // A refused delete emits nothing, so the log line is the sign that the reply was handled.
    // init() cleared the log, so no line of an earlier case can match.
    const QString logged = refused ? "corvane: delete note: 500" : "corvane: delete note: 0";
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(m_lesson.log.cbegin(), m_lesson.log.cend(),
                    [&](const QString &line) { return line.startsWith(logged); }),
        kWaitMs);
    QCOMPARE(gone.size(), refused ? 0 : 1);
    if (!refused)
        QCOMPARE(gone.first().at(0).toBool(), true);
    // The item only asks to be removed; it still exists here and is deleted in cleanup().
    QCOMPARE(m_lesson.school.lessons.notes().size(), before - (refused ? 0 : 1));
}

void NoteListItemTest::listedPicture_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fetched"); // through the list's network access manager
    QTest::addColumn<bool>("loaded");

    // The server's address is known only once initTestCase() has started it. Without the trailing
    // slash, the paths below can begin with their own.
    const QString origin = m_lesson.school.server.url().toString(QUrl::StripTrailingSlash);
    QTest::newRow("http") << origin + "/pictures/page.png" << true << true;
    QTest::newRow("endless body") << origin + "/pictures/endless.png" << true << false;
    QTest::newRow("file") << "file:///usr/share/pixmaps/debian-logo.png" << false << false;
}

void NoteListItemTest::listedPicture()
{
    QFETCH(QString, address);
    QFETCH(bool, fetched);
    QFETCH(bool, loaded);

    NoteItemData note;
    note.noteId = 9;
    note.noteContent = "with picture";
    note.notePicture = address;
    // Made before the item, which starts to fetch its picture as soon as it is built.
    QSignalSpy finished(&m_lesson.pictures, &QNetworkAccessManager::finished);
    item(NoteType::All, note);
    if (fetched)
        QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(!m_item->picture().isNull(), loaded);
    // A file address must not reach the network manager at all, so there is nothing to wait for in
    // that row.
    QCOMPARE(finished.size(), fetched ? 1 : 0);
    auto *label = child<QLabel>("note_item_display_imgLabel");
    // The label shows for any note that has a picture address, loaded or not; only a press on a
    // loaded picture asks for the preview.
    QVERIFY(label->isVisible());
    QSignalSpy preview(m_item, &NoteListItem::previewImageRequested);
    QTest::mousePress(label, Qt::LeftButton);
    QCOMPARE(preview.size(), loaded ? 1 : 0);
    if (loaded)
        QCOMPARE(preview.first().at(0).value<QPixmap>().size(), QSize(40, 30));
}

QTEST_MAIN(NoteListItemTest)
#include "tst_notelistitem.moc"
