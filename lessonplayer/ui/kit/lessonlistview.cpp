#include "lessonlistview.h"

#include "corvanesettings.h"
#include "eyeguardmask.h"
#include "lessonlist.h"
#include "lessonlistitemwidget.h"
#include "lessonresponse.h"
#include "logstream.h"
#include "requesttransport.h"
#include "usersettings.h"
#include "windowtranslucency.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qcorvane {

namespace {

constexpr int kStepRows = 50;
constexpr int kStepMs = 50;
constexpr int kHiddenLessonType = 21;
constexpr int kRowHeight = 36;
constexpr int kHeightExtra = 15;
constexpr int kMaxHeight = 375;
// The mask leaves the pop-up's shadow free: 15 pixels at the sides and the bottom.
constexpr int kMaskInset = 15;

} // namespace

LessonListView::LessonListView(UserSettings *userSettings, RequestTransport *transport,
                               LessonList *lessons, QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , m_userSettings(userSettings)
    , m_transport(transport)
    , m_lessons(lessons)
    , m_list(new QListWidget)
    , m_mask(new QFrame(this))
    , m_stepTimer(new QTimer(this))
{
    setTranslucentWhereShown(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *shadow = new QFrame(this);
    shadow->setObjectName(QStringLiteral("shadow"));
    layout->addWidget(shadow);
    auto *shadowLayout = new QVBoxLayout(shadow);
    shadowLayout->setContentsMargins(0, 0, 0, 0);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAttribute(Qt::WA_MacShowFocusRect, false);
    // On the viewport, the rows' parent, the looks leave the list's own style as it is.
    m_list->viewport()->setStyleSheet(LessonListItemWidget::listStyleSheet());
    // The items are alike and only carry the rows: each step's layout then measures one.
    m_list->setUniformItemSizes(true);
    shadowLayout->addWidget(m_list);

    m_mask->setObjectName(QStringLiteral("GLOABLE_MASK_STYLE"));
    m_mask->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mask->setStyleSheet(eyeGuardMaskStyle());
    m_mask->hide();

    m_stepTimer->setInterval(kStepMs);
    connect(m_stepTimer, &QTimer::timeout, this, &LessonListView::addItemsStepByStep);
}

LessonListView::~LessonListView()
{
    cancelRequest();
}

void LessonListView::setClass(int classId, int lessonId, bool locked)
{
    if (classId == m_classId) {
        if (lessonId == m_lessonId)
            return;
        m_lessonId = lessonId;
        if (auto *row
            = qobject_cast<LessonListItemWidget *>(m_list->itemWidget(m_list->currentItem())))
            row->setSelected(false);
        for (int i = 0; i < m_list->count(); ++i) {
            auto *row = qobject_cast<LessonListItemWidget *>(m_list->itemWidget(m_list->item(i)));
            if (row && row->lesson().lessonId == lessonId) {
                row->setSelected(true);
                m_list->setCurrentRow(i);
                break;
            }
        }
        return;
    }
    // A slow answer for the class before must not fill the list of this one.
    cancelRequest();
    m_stepTimer->stop();
    m_list->clear();
    m_classId = classId;
    m_lessonId = lessonId;
    if (lessonId == -1 || locked)
        return;
    m_requestSeq = m_transport->getLessonList(m_userSettings->tokenCookie.userId, lessonId, classId,
                                              { this, &LessonListView::onGetListFinished });
}

void LessonListView::cancelRequest()
{
    if (m_requestSeq != 0)
        m_transport->cancelRequest(m_requestSeq);
    m_requestSeq = 0;
}

void LessonListView::onGetListFinished(const Request &request, const Response &response)
{
    if (request.seq != m_requestSeq)
        return;
    m_requestSeq = 0;
    m_stepTimer->stop();
    m_list->clear();
    m_lessons->clear();
    if (response.status == 0 && response.data.isArray()) {
        for (const QJsonValue &element : response.data.toArray()) {
            const LessonDisplayInfo lesson = LessonDisplayInfo::fromJson(element.toObject());
            if (lesson.lessonType != kHiddenLessonType)
                m_lessons->append(lesson);
        }
        // Lessons of one sequence number keep the order the service gave them.
        std::stable_sort(m_lessons->begin(), m_lessons->end(),
                         [](const LessonDisplayInfo &a, const LessonDisplayInfo &b) {
                             return a.lessonSequence < b.lessonSequence;
                         });
        // Each row is a widget: tens of thousands of them would take the memory.
        const int limit = DeploymentSettings::lessonsPerClassLimit();
        if (m_lessons->size() > limit) {
            logStream(2).noquote() << QStringLiteral("corvane: lesson list: a class of %1 "
                                                     "lessons, the first %2 shown "
                                                     "(limits/lessonsPerClass)")
                                          .arg(m_lessons->size())
                                          .arg(limit);
            m_lessons->erase(m_lessons->begin() + limit, m_lessons->end());
        }
        const int count = m_lessons->size();
        if (count >= kStepRows) {
            m_stepTimer->start();
            addItemsStepByStep();
        } else {
            addItems(0, count);
        }
        setFixedHeight(qMin(kRowHeight * qMax(count, 1) + kHeightExtra, kMaxHeight));
    }
    emit changed(m_lessons->size());
}

void LessonListView::addItemsStepByStep()
{
    const int end = qMin(m_list->count() + kStepRows, m_lessons->size());
    addItems(m_list->count(), end);
    if (end == m_lessons->size())
        m_stepTimer->stop();
}

void LessonListView::addItems(int from, int to)
{
    // Rows inserted one by one into a shown list each lay out every row widget there is; in
    // one insertion they do so once.
    m_list->addItems(QStringList(QVector<QString>(to - from).toList()));
    for (int i = from; i < to; ++i)
        addItem(m_list->item(i), m_lessons->at(i));
}

void LessonListView::addItem(QListWidgetItem *item, const LessonDisplayInfo &lesson)
{
    // Born in the viewport, the row takes its look once rather than again when moved there.
    auto *row = new LessonListItemWidget(lesson, m_list->viewport());
    connect(row, &LessonListItemWidget::clicked, this, &LessonListView::openLessonRequested);
    const bool selected = lesson.lessonId == m_lessonId;
    row->setSelected(selected);
    m_list->setItemWidget(item, row);
    if (selected)
        m_list->setCurrentItem(item);
}

void LessonListView::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (!eyeGuardMaskWanted(m_mask->styleSheet())) {
        m_mask->hide();
        return;
    }
    m_mask->setGeometry(kMaskInset, 0, width() - 2 * kMaskInset, height() - kMaskInset);
    m_mask->raise();
    m_mask->show();
}

void LessonListView::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit hidden();
}

} // namespace qcorvane
