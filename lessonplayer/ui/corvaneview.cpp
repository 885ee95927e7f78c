/*
 * Turns a lesson link into an open lesson in steps: the resolver's answer fills the settings, the
 * class and lesson numbers go out in an information request, and the parsed answer goes to the
 * player and the side panels. A failed step ends the chain with a status text instead of the
 * loading picture. Closing cancels whichever step is pending, and m_lessonInfoSeq tells the
 * current answer from a late one. Beside this chain, openPanel and updateToolArea keep the right
 * bar, the strip's buttons and the expand button's checked state in step, and an event filter ties
 * the strip's place to the player's.
 */
#include "corvaneview.h"

#include "classaddtodownloadlisttoast.h"
#include "classdownloadlistdialog.h"
#include "evaluatepagedialog.h"
#include "eyeguardmask.h"
#include "globalsettings.h"
#include "imagewidget.h"
#include "keeptokenlive.h"
#include "lessondownload.h"
#include "lessondownloadlist.h"
#include "lessoninfoparser.h"
#include "lessonlistwidget.h"
#include "lessonplayer.h"
#include "lessonurlresolver.h"
#include "loadingwidget.h"
#include "logstream.h"
#include "modulewidget.h"
#include "notewidget.h"
#include "questionwidget.h"
#include "requesttransport.h"
#include "usersettings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace qcorvane {

namespace {

// The tool strip ends this far above the player's bottom edge, clear of its control bar.
constexpr int kToolStripBottomGap = 52;
// A previewed picture gets at most this share of the view's width and of its height.
constexpr double kPreviewShare = 0.75;
// What the view shows of a lesson it cannot open, whichever step failed.
const char *const kOpenFailedText = QT_TRANSLATE_NOOP(
    "qcorvane::CorvaneView", "Sorry, can't open the lesson. Please try to open the lesson.");

// Makes a plain push button whose object name lets the style sheet pick it out. Default and
// auto-default are off so that Enter does not press it when the host puts the view into a dialog.
QPushButton *stripButton(const char *name, const QString &toolTip, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(false);
    button->setDefault(false);
    button->setAutoDefault(false);
    button->setToolTip(toolTip);
    return button;
}

// Each side is scaled and rounded to the nearest pixel: a view of 1001 x 600 gives 750.75 and 450,
// so 751 x 450.
QSize previewBound(const QSize &view)
{
    return QSize(int(std::lround(view.width() * kPreviewShare)),
                 int(std::lround(view.height() * kPreviewShare)));
}

} // namespace

// The two helpers are given the constructor's parameters, not the members: m_transport is declared
// after them and is still unset while they are built. In the body, connectParts needs the widgets
// setupUi makes, and updateToolArea comes last because it touches the strip and the right bar.
CorvaneView::CorvaneView(UserSettings *settings, RequestTransport *transport,
                         LessonDownloadList *downloads, QWidget *parent)
    : QFrame(parent)
    , m_settings(settings)
    , m_resolver(new LessonUrlResolver(transport, this))
    , m_keepTokenLive(new KeepTokenLive(transport, settings, this))
    , m_transport(transport)
    , m_downloads(downloads)
{
    connect(m_resolver, &LessonUrlResolver::resolved, this, &CorvaneView::onLessonUrlResolved);
    setupUi();
    connectParts();
    updateToolArea(false);
}

// The lesson is closed here, while the player, the panels and the helpers still exist; as children
// they are deleted only later, by the base class destructor.
CorvaneView::~CorvaneView()
{
    closeLesson();
}

// The player is built before the panels, which take a pointer to it. The strip, mask, preview,
// status and loading widgets are in no layout; resizeEvent and eventFilter place them by hand.
void CorvaneView::setupUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_lessonList = new LessonListWidget(m_settings, m_transport, &m_lessons, this);
    // The head is as high as its content; the player and the right bar take the rest.
    m_lessonList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_lessonList);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    layout->addLayout(row, 1);

    m_lessonPlayer = new LessonPlayer(m_settings, m_transport, m_downloads, this);
    // Without a player widget the control bar stays null too, and keepControlBarRoom then does
    // nothing.
    if (QWidget *player = m_lessonPlayer->view()) {
        // The right bar keeps its own width, the player the rest.
        row->addWidget(player, 1);
        player->installEventFilter(this);
        // Its layout asks again whenever the bar's buttons change their size.
        m_controlBar = player->findChild<QWidget *>(QStringLiteral("control_bar"));
        if (m_controlBar)
            m_controlBar->installEventFilter(this);
        // The filter only reacts to later layout requests, so the first minimum width is set here.
        keepControlBarRoom();
    }

    m_rightBar = new QTabWidget(this);
    m_rightBar->setObjectName(QStringLiteral("right_bar"));
    m_rightBar->tabBar()->setCursor(Qt::PointingHandCursor);
    m_rightBar->setDocumentMode(true);
    m_rightBar->setIconSize(QSize(21, 19));
    m_rightBar->hide();
    row->addWidget(m_rightBar);
    m_notePanel = new NoteWidget(m_lessonPlayer, m_rightBar);
    m_rightBar->addTab(m_notePanel, m_notePanel->icon(), QString());
    m_rightBar->setTabToolTip(0, tr("Note"));
    m_questionPanel = new QuestionWidget(m_settings, m_lessonPlayer, m_rightBar);
    m_rightBar->addTab(m_questionPanel, m_questionPanel->icon(), QString());
    m_rightBar->setTabToolTip(1, tr("Question"));

    m_toolStrip = new QFrame(this);
    m_toolStrip->setObjectName(QStringLiteral("right_expand_frame"));
    m_toolStrip->installEventFilter(this);
    m_toolStrip->hide();
    m_expandButton = new QPushButton(m_toolStrip);
    m_expandButton->setObjectName(QStringLiteral("expand"));
    m_expandButton->setCheckable(true);
    m_noteButton = stripButton("note_button", tr("Note"), m_toolStrip);
    m_questionButton = stripButton("question_button", tr("Question"), m_toolStrip);
    auto *strip = new QVBoxLayout(m_toolStrip);
    strip->setContentsMargins(0, 0, 20, 0);
    strip->setSpacing(20);
    strip->addStretch();
    strip->addWidget(m_questionButton);
    strip->addWidget(m_expandButton);
    strip->addWidget(m_noteButton);
    strip->addStretch();

    // Tinted as the host's eye guard asks, as the library's dialogs are; hidden otherwise.
    m_eyeGuardMask = new QWidget(this);
    m_eyeGuardMask->setObjectName(QStringLiteral("eye_guard_mask"));
    // The mask covers the whole view and lies above everything else, so it has to let the mouse
    // through or nothing below could be clicked.
    m_eyeGuardMask->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString maskStyle = eyeGuardMaskStyle();
    const bool masked = eyeGuardMaskWanted(maskStyle);
    m_eyeGuardMask->setStyleSheet(
        masked ? maskStyle : QStringLiteral("background-color:rgba(129, 116, 38, 0.2);"));
    m_eyeGuardMask->setVisible(masked);

    m_preview = new ImageWidget(QColor(0, 0, 0, 103), this);
    m_preview->hide();

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setStyleSheet(QStringLiteral(
        "padding:25px;background-color:rgba(93,93,93,255);color:#ffffff;font-size:16px;"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->hide();

    m_loading = new LoadingWidget(QStringLiteral(":/corvane/style/images/widget/loadMovie.gif"),
                                  QSize(100, 100), QColor(93, 93, 93), this);
    // The loading picture shows from the start and stays until an open ends, fails or is closed.
    setLoadingVisible(true);
}

void CorvaneView::connectParts()
{
    connect(m_lessonList, &LessonListWidget::openLessonRequested, this,
            qOverload<int, int>(&CorvaneView::openLesson));
    connect(m_lessonPlayer, &LessonPlayer::fullScreenChanged, this,
            &CorvaneView::fullScreenChanged);
    connect(m_lessonPlayer, &LessonPlayer::evaluateRequested, this,
            &CorvaneView::showEvaluationDialog);
    connect(m_lessonPlayer, &LessonPlayer::openFinished, this, &CorvaneView::onOpenLessonFinished);
    connect(m_lessonPlayer, &LessonPlayer::downloadRequested, this,
            &CorvaneView::onDownloadRequested);
    connect(m_lessonPlayer, &LessonPlayer::studyProgressSubmitted, this,
            &CorvaneView::studyProgressSubmitted);
    connect(m_lessonPlayer, &LessonPlayer::studyResultSubmitted, this,
            &CorvaneView::studyResultSubmitted);
    connect(m_lessonPlayer, &LessonPlayer::addNoteRequested, this, [this](const QString &text) {
        // The click runs openPanel at once, so the note panel is in front before the text arrives.
        // It also works while the bar is expanded and the button hidden, since click() only asks
        // whether the button is enabled.
        m_noteButton->click();
        m_notePanel->addText(text);
    });
    connect(m_notePanel, &NoteWidget::previewImageRequested, this,
            qOverload<const QPixmap &>(&CorvaneView::previewImage));
    connect(m_questionPanel, &QuestionWidget::previewImageRequested, this,
            qOverload<const QString &, const QSize &>(&CorvaneView::previewImage));

    // The expand button is visible only while a panel is open, so a click on it unchecks it and
    // folds the right bar away.
    connect(m_expandButton, &QPushButton::toggled, this, &CorvaneView::updateToolArea);
    connect(m_noteButton, &QPushButton::clicked, this, [this] { openPanel(m_notePanel); });
    connect(m_questionButton, &QPushButton::clicked, this, [this] { openPanel(m_questionPanel); });
    connect(
        m_rightBar, &QTabWidget::currentChanged, m_rightBar,
        [this](int index) { updateTabIcons(index); }, Qt::DirectConnection);
}

// Shows the right bar with the given panel in front and switches the strip to its expanded look,
// where only the expand button is left.
void CorvaneView::openPanel(ModuleWidget *panel)
{
    m_rightBar->show();
    m_rightBar->setCurrentWidget(panel);
    m_expandButton->setChecked(true);
    // Has to follow setChecked: when that changes the state, toggled runs updateToolArea(true),
    // which puts the strip back to its folded look.
    updateToolExpandButtonsStatus(true);
}

// Gives the current tab its selected icon and the other its normal one. Whenever the note tab is
// not current, the question tab counts as selected.
void CorvaneView::updateTabIcons(int index)
{
    const int noteTab = m_rightBar->indexOf(m_notePanel);
    // This is -1 while the question tab is removed; setTabIcon ignores an index that has no tab.
    const int questionTab = m_rightBar->indexOf(m_questionPanel);
    const bool noteCurrent = index == noteTab;
    m_rightBar->setTabIcon(noteTab,
                           noteCurrent ? m_notePanel->selectedIcon() : m_notePanel->icon());
    m_rightBar->setTabIcon(questionTab,
                           noteCurrent ? m_questionPanel->icon() : m_questionPanel->selectedIcon());
}

// Swaps the strip between its two looks: folded with the note and question buttons, or expanded
// with the expand button alone. The question button also needs m_questionAvailable, so folding the
// bar cannot bring it back for a lesson without questions.
void CorvaneView::updateToolExpandButtonsStatus(bool expanded)
{
    m_noteButton->setVisible(!expanded);
    m_questionButton->setVisible(!expanded && m_questionAvailable);
    m_expandButton->setVisible(expanded);
    m_toolStrip->setProperty("isShow", expanded);
    // A style sheet rule that depends on a property is not applied again when the property
    // changes; unpolishing and polishing makes the style read "isShow" anew.
    m_toolStrip->style()->unpolish(m_toolStrip);
    m_toolStrip->style()->polish(m_toolStrip);
}

// Shows or hides the right bar and leaves the strip in its folded look for either value; openPanel
// sets the expanded look afterwards.
void CorvaneView::updateToolArea(bool show)
{
    m_rightBar->setVisible(show);
    m_toolStrip->setAttribute(Qt::WA_UnderMouse, false);
    // If this changes the state, toggled calls this method again with the same value. The button
    // is then already in that state, so the inner call emits nothing and the recursion stops
    // there.
    m_expandButton->setChecked(show);
    m_expandButton->setVisible(true);
    updateToolExpandButtonsStatus(false);
}

// An empty text hides the label; any other text shows it above the widgets raised before it.
void CorvaneView::setStatusText(const QString &text)
{
    m_status->setText(text);
    if (text.isEmpty()) {
        m_status->hide();
        return;
    }
    m_status->show();
    m_status->raise();
}

void CorvaneView::setLoadingVisible(bool visible)
{
    if (visible) {
        m_loading->show();
        m_loading->start();
    } else {
        m_loading->hide();
        m_loading->stop();
    }
}

// Closing comes first because it cancels the resolver and hides the loading picture, which would
// undo what the new resolve starts. When resolve refuses the link, the status text is the only
// outcome.
void CorvaneView::openLesson(const QString &url)
{
    closeLesson();
    if (m_resolver->resolve(url))
        setLoadingVisible(true);
    else
        setStatusText(tr("Invalid lesson url."));
}

// Second step of opening by link. On success the settings are filled first, since the lesson
// request made at the end reads the user from the token cookie stored there.
void CorvaneView::onLessonUrlResolved(int error, const QString &message)
{
    if (error != 0) {
        logStream(0) << "corvane: url resolved" << error << message;
        setLoadingVisible(false);
        setStatusText(tr(kOpenFailedText));
        return;
    }
    m_settings->setAuthInfo(m_resolver->authInfo);
    m_settings->setTokenCookie(m_resolver->tokenCookie);
    m_keepTokenLive->start();
    m_questionPanel->updateCookie();
    setQuestionAvailable(m_resolver->questionOpen);
    // This goes through closeOpenLesson, not closeLesson, so the token keeper started above goes
    // on running. The two numbers are passed by value and are not affected when the resolver is
    // cancelled on the way.
    openLesson(m_resolver->authInfo.classId, m_resolver->authInfo.lessonId);
}

void CorvaneView::openLesson(int classId, int lessonId)
{
    // Closes an evaluation dialog that is still up for the previous lesson; showEvaluationDialog
    // connects the signal to its close().
    emit hideEvaluatePage();
    // Another lesson of the same sign-in: the sign-in stays alive.
    closeOpenLesson();
    m_lessonList->setClass(-1, -1, QString(), true);
    setStatusText(QString());
    // Must come after closeOpenLesson, which hides the loading picture.
    setLoadingVisible(true);
    m_lessonInfoSeq = m_transport->getLessonInfo(
        m_settings->tokenCookie.userId, classId, lessonId,
        { this, [this](const Request &request, const Response &response) {
             onGetLessonInfoFinished(request, response);
         } });
}

// Setting the number back to -1 also guards against an answer already on its way: it no longer
// matches in onGetLessonInfoFinished.
void CorvaneView::cancelLessonInfo()
{
    if (m_lessonInfoSeq == -1)
        return;
    m_transport->cancelRequest(m_lessonInfoSeq);
    m_lessonInfoSeq = -1;
}

void CorvaneView::onGetLessonInfoFinished(const Request &request, const Response &response)
{
    // Only the latest request counts. If request 7 is followed by request 8, the answer to 7 finds
    // 8 stored here and is dropped, leaving the loading picture to the answer to 8.
    if (request.seq != m_lessonInfoSeq)
        return;
    m_lessonInfoSeq = -1;
    if (response.status != 0) {
        logStream(0) << "corvane: get lesson info" << response.status << response.message;
        setLoadingVisible(false);
        setStatusText(tr(kOpenFailedText));
        return;
    }
    LessonInfo info;
    utility::parseLessonInfo(response.data.toObject(), info);
    openLesson(info);
}

// Last step of an online open. The overload that requested the information has already closed the
// earlier lesson, so nothing is closed here.
void CorvaneView::openLesson(const LessonInfo &info)
{
    m_lessonPlayer->openLesson(info, false);
    const bool interactive = info.coursewareKind == InteractiveCourseware;
    // Notes and questions are offered for interactive courseware outside review; for other kinds
    // the right bar is folded away as well.
    m_toolStrip->setVisible(interactive && !info.isReview);
    if (!interactive)
        updateToolArea(false);
    else {
        m_notePanel->setLesson(info.classId, info.lessonId);
        m_questionPanel->setLesson(info.classId, info.lessonId);
    }
    m_lessonList->setClass(info.classId, info.lessonId, info.lessonName, info.isReview);
    // For this kind the loading picture goes at once; for the others it stays until the player
    // reports openFinished.
    if (info.coursewareKind == LegacyCourseware)
        setLoadingVisible(false);
}

// Opens from the given record without the resolver or an information request. closeLesson also
// stops the token keeper, and it leaves both panels on lesson -1, which is where they stay here,
// with strip and right bar hidden.
void CorvaneView::openOfflineLesson(const LessonInfo &info)
{
    emit hideEvaluatePage();
    closeLesson();
    setQuestionAvailable(false);
    m_lessonPlayer->openLesson(info, true);
    m_toolStrip->hide();
    updateToolArea(false);
    m_lessonList->setClass(info.classId, info.lessonId, info.lessonName, true);
    setStatusText(QString());
}

// Adds or removes the question tab and remembers the choice for later changes of the strip. It may
// be called repeatedly with the same value: the tab is removed only if present and inserted only
// if absent.
void CorvaneView::setQuestionAvailable(bool available)
{
    m_questionAvailable = available;
    if (!available) {
        // removeTab takes the page out without deleting it, so the same panel can be inserted
        // again later.
        const int tab = m_rightBar->indexOf(m_questionPanel);
        if (tab != -1)
            m_rightBar->removeTab(tab);
        m_questionButton->hide();
        m_questionPanel->hide();
        return;
    }
    if (m_rightBar->indexOf(m_questionPanel) == -1) {
        m_rightBar->insertTab(1, m_questionPanel, m_questionPanel->icon(), QString());
        m_rightBar->setTabToolTip(1, tr("Question"));
    }
    m_questionButton->show();
    m_questionPanel->show();
}

// The full close: it also ends the sign-in's upkeep, which switching between lessons of one
// sign-in must not do.
void CorvaneView::closeLesson()
{
    m_keepTokenLive->stop();
    closeOpenLesson();
}

// Pending requests are cancelled before the player and the panels are reset, so no answer can
// start a lesson again. The lesson list widget holds a pointer to m_lessons, and it is moved to
// class -1 before the rows are cleared.
void CorvaneView::closeOpenLesson()
{
    m_resolver->cancel();
    cancelLessonInfo();
    m_lessonPlayer->closeLesson();
    m_lessonList->setClass(-1, -1, QString(), true);
    m_notePanel->setLesson(-1, -1);
    m_questionPanel->setLesson(-1, -1);
    setLoadingVisible(false);
    m_lessons.clear();
}

// Runs for success and failure alike: whatever the code, the player has finished opening and the
// loading picture goes.
void CorvaneView::onOpenLessonFinished(int, const QString &)
{
    setLoadingVisible(false);
}

void CorvaneView::play()
{
    m_lessonPlayer->play();
}

void CorvaneView::pause()
{
    m_lessonPlayer->pause();
}

void CorvaneView::stop()
{
    m_lessonPlayer->stop();
}

bool CorvaneView::isPlaying() const
{
    return m_lessonPlayer->isPlaying();
}

void CorvaneView::setFullScreen(bool fullScreen)
{
    m_lessonPlayer->setFullScreen(fullScreen);
}

bool CorvaneView::submitStudyProgress()
{
    return m_lessonPlayer->submitStudyProgress();
}

bool CorvaneView::submitStudyResult()
{
    return m_lessonPlayer->submitStudyResult();
}

// Makes a list row from the open lesson, for when the class's own list is empty. Number 0 selects
// a fixed name: class 0 becomes "open class" and unit 0 "live unit". A unit such as 5 with an
// empty name becomes "unit", while an empty name of a non-zero class stays empty.
LessonDisplayInfo CorvaneView::lessonDisplayInfo(const LessonInfo &info) const
{
    LessonDisplayInfo row;
    row.classId = info.classId;
    row.className = info.classId == 0 ? QStringLiteral("open class") : info.className;
    row.lessonId = info.lessonId;
    row.lessonName = info.lessonName;
    row.unitId = info.unitId;
    row.unitName = info.unitId == 0 ? QStringLiteral("live unit") : info.unitName;
    if (row.unitName.isEmpty())
        row.unitName = QStringLiteral("unit");
    row.lessonType = info.lessonType;
    row.lessonSequence = 0;
    row.studyStat = 0;
    row.lockStat = 0;
    row.publishStat = 1;
    return row;
}

// Lets the student choose lessons of the class and adds the checked ones to the download list.
// Playback is paused while the dialog is up.
void CorvaneView::onDownloadRequested()
{
    m_lessonPlayer->pause();
    const LessonInfo &lesson = m_lessonPlayer->lesson();
    QString className = lesson.className;
    // With no list loaded, the open lesson becomes the only row to choose. For class 0 without a
    // name, the title below then comes from that row: "open class".
    if (m_lessons.isEmpty())
        m_lessons.append(lessonDisplayInfo(lesson));
    if (className.isEmpty())
        className = m_lessons.first().className;

    // exec() runs its own event loop, in which the view and this dialog, its child, may be
    // destroyed. The guarded pointer turns null then, and the method leaves without touching any
    // member.
    QPointer<ClassDownloadListDialog> dialog(
        new ClassDownloadListDialog(m_downloads, &m_lessons, className, lesson.lessonId, this));
    dialog->resize(538, 523);
    const int result = dialog->exec();
    if (!dialog)
        return;
    if (result == QDialog::Accepted) {
        QList<LessonDownload> downloads;
        for (const LessonDisplayInfo &row : dialog->checkedLessons()) {
            LessonDownload download;
            download.classId = row.classId;
            download.className = row.className;
            download.unitId = row.unitId;
            download.unitName = row.unitName;
            download.lessonId = row.lessonId;
            download.lessonName = row.lessonName;
            download.lessonType = row.lessonType;
            download.downloadStatus = LessonDownload::Added;
            downloads.append(download);
        }
        m_downloads->addDownloads(downloads);
        if (GlobalSettings::instance()->downloadSettings.toastOnAdd) {
            auto *toast = new ClassAddToDownloadListToast(this);
            connect(toast, &ClassAddToDownloadListToast::viewDownloadsRequested, this,
                    &CorvaneView::viewDownloadsRequested);
            toast->adjustSize();
            // Centred by hand, since the toast is in no layout: a toast 300 wide in a view 1000
            // wide starts at x = 350. adjustSize has to run first to give it its final size.
            toast->move(int(std::lround((width() - toast->width()) * 0.5)),
                        int(std::lround((height() - toast->height()) * 0.5)));
            toast->show();
            toast->raise();
        }
    }
    dialog->deleteLater();
}

// Shows the evaluation page for the open lesson and blocks until it is closed. The player checks
// the evaluation when the page reports a submission, and once more after closing.
void CorvaneView::showEvaluationDialog()
{
    m_lessonPlayer->pause();
    const LessonInfo &lesson = m_lessonPlayer->lesson();
    auto *dialog = new EvaluatePageDialog(lesson.classId, lesson.lessonId, this);
    // The dialog deletes itself on close, so it is not used after exec() returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(576, 530);
    connect(dialog, &EvaluatePageDialog::checkEvaluatedRequested, m_lessonPlayer,
            &LessonPlayer::checkEvaluated);
    connect(this, &CorvaneView::hideEvaluatePage, dialog, &QWidget::close);
    dialog->exec();
    m_lessonPlayer->checkEvaluated();
}

// boundedTo limits width and height separately: a 1600 x 300 picture in a 1000 x 800 view has the
// bound 750 x 600 and is given 750 x 300.
void CorvaneView::previewImage(const QPixmap &pixmap)
{
    m_preview->setPixmap(pixmap, pixmap.size().boundedTo(previewBound(size())));
    m_preview->show();
    m_preview->setFocus(Qt::OtherFocusReason);
}

void CorvaneView::previewImage(const QString &url, const QSize &size)
{
    m_preview->setPixmap(url, size.boundedTo(previewBound(this->size())));
    m_preview->show();
    m_preview->setFocus(Qt::OtherFocusReason);
}

// Closing a widget hides it without necessarily destroying it, so the lesson is closed here too
// and not left to the destructor.
void CorvaneView::closeEvent(QCloseEvent *event)
{
    QFrame::closeEvent(event);
    closeLesson();
}

// Sizes the overlays and fixes their stacking by the order of the raise calls: strip, preview,
// status, loading and, on top, the eye-guard mask.
void CorvaneView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_toolStrip->raise();
    m_preview->resize(size());
    m_preview->raise();
    // Status and loading start below the lesson list, so it stays visible and usable: with a list
    // 60 high in a view 800 high they cover y = 60 to 799.
    const int top = m_lessonList->height();
    for (QWidget *overlay :
         { static_cast<QWidget *>(m_status), static_cast<QWidget *>(m_loading) }) {
        overlay->setGeometry(0, top, width(), height() - top);
        overlay->raise();
    }
    m_eyeGuardMask->resize(size());
    m_eyeGuardMask->raise();
}

// Serves three watched widgets: mouse events on the strip's empty area go to the player, layout
// requests of the control bar renew the player's minimum width, and a resized player moves the
// strip. The strip's mouse events end here; the rest go on to the base class.
bool CorvaneView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toolStrip) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            forwardMouseEvent(static_cast<QMouseEvent *>(event));
            return true;
        default:
            break;
        }
    } else if (watched == m_controlBar && event->type() == QEvent::LayoutRequest) {
        keepControlBarRoom();
    } else if (watched == m_lessonPlayer->view() && event->type() == QEvent::Resize) {
        // Player and strip share this view as parent, so the rectangle can be used directly.
        // right() and bottom() are the last pixels inside: for a player from x = 0 to 999 and a
        // strip 60 wide, the left edge is 999 - 60 + 1 = 940.
        const QRect player = m_lessonPlayer->view()->geometry();
        QRect strip;
        strip.setCoords(player.right() - m_toolStrip->width() + 1, player.top(), player.right(),
                        player.bottom() - kToolStripBottomGap);
        m_toolStrip->setGeometry(strip);
    }
    return QFrame::eventFilter(watched, event);
}

// The right bar beside the player, or a narrow window, would otherwise squeeze the bar until
// its buttons overlap or fall off its ends.
void CorvaneView::keepControlBarRoom()
{
    if (m_controlBar)
        m_lessonPlayer->view()->setMinimumWidth(m_controlBar->minimumSizeHint().width());
}

// The strip's empty area lets the player below have the clicks and moves.
void CorvaneView::forwardMouseEvent(QMouseEvent *event)
{
    // childAt skips widgets with this attribute, so it finds what lies under the strip and not the
    // strip itself.
    m_toolStrip->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (QWidget *child = childAt(mapFromGlobal(event->globalPos()))) {
        // The position is converted to the receiving widget's own coordinates. The event must be
        // on the heap, because postEvent takes ownership and deletes it after delivery.
        QCoreApplication::postEvent(child,
                                    new QMouseEvent(event->type(),
                                                    child->mapFromGlobal(event->globalPos()),
                                                    event->screenPos(), event->button(),
                                                    event->buttons(), event->modifiers()));
    }
    // Has to be reset, or the strip and its buttons would get no more clicks.
    m_toolStrip->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

} // namespace qcorvane
