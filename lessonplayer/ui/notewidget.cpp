/*
 * Shows two note lists as tabs and reloads only the one in front. A lesson change or a tab change
 * hands the stored class and lesson ids to the current list, while the hidden list keeps what it
 * had until its tab is opened. Preview requests from both lists leave through the one signal of
 * this widget.
 */
#include "notewidget.h"

#include "notelistwidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTabWidget>

namespace qcorvane {

namespace {

// Where the underline of the current tab lies in the panel.
constexpr int kTabLineStep = 135;
constexpr int kTabLineLeft = 55;
constexpr int kTabLineTop = 39;

} // namespace

NoteWidget::NoteWidget(LessonPlayer *lessonPlayer, QWidget *parent)
    : ModuleWidget(parent)
    , m_icon(QStringLiteral(":/corvane/style/images/main/note.png"))
    , m_selectedIcon(QStringLiteral(":/corvane/style/images/main/note_selected.png"))
    , m_tabs(new QTabWidget(this))
    , m_mine(new NoteListWidget(lessonPlayer, NoteType::Mine, this))
    , m_all(new NoteListWidget(lessonPlayer, NoteType::All, this))
    , m_tabLine(new QFrame(this))
{
    m_tabs->setObjectName(QStringLiteral("note_tab"));
    m_tabs->tabBar()->setCursor(Qt::PointingHandCursor);
    m_tabs->addTab(m_mine, QStringLiteral("mine"));
    m_tabs->setTabToolTip(0, QStringLiteral("mine"));
    m_tabs->addTab(m_all, QStringLiteral("all"));
    m_tabs->setTabToolTip(1, QStringLiteral("all"));
    m_tabLine->setObjectName(QStringLiteral("tab_select_frame"));
    // Raised over the tabs' pages, it would take the clicks meant for what lies below it.
    m_tabLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    for (NoteListWidget *list : { m_mine, m_all })
        connect(list, &NoteListWidget::previewImageRequested, this,
                &NoteWidget::previewImageRequested);
    // Connected after both tabs exist: adding the first tab already changes the current index,
    // which would start a read before any lesson is set.
    connect(m_tabs, &QTabWidget::currentChanged, this, &NoteWidget::onCurrentChanged);
    repositionCurrentTabLine();
}

NoteWidget::~NoteWidget() = default;

void NoteWidget::setLesson(int classId, int lessonId)
{
    m_classId = classId;
    m_lessonId = lessonId;
    // Both pages were added as NoteListWidget in the constructor; a tab of another type would
    // break this cast and the one in onCurrentChanged.
    static_cast<NoteListWidget *>(m_tabs->currentWidget())->initData(classId, lessonId);
}

void NoteWidget::addText(const QString &text)
{
    // Coming from the other tab, this runs onCurrentChanged at once, so the list starts its reload
    // before the text goes in.
    m_tabs->setCurrentIndex(0);
    m_mine->addText(text);
}

void NoteWidget::repositionCurrentTabLine()
{
    // The line is in no layout and has to be placed by hand: x is 55 for tab 0 and 190 for tab 1.
    m_tabLine->move(m_tabs->currentIndex() * kTabLineStep + kTabLineLeft, kTabLineTop);
    m_tabLine->raise();
}

void NoteWidget::resizeEvent(QResizeEvent *event)
{
    ModuleWidget::resizeEvent(event);
    repositionCurrentTabLine();
}

void NoteWidget::onCurrentChanged(int index)
{
    static_cast<NoteListWidget *>(m_tabs->widget(index))->initData(m_classId, m_lessonId);
    repositionCurrentTabLine();
}

} // namespace qcorvane
