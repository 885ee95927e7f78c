/*
 * Puts the download list widget into a frame for the host: calls are passed inward and the inner
 * widget's signals outward. The exception is setSettings, which writes to the library's global
 * settings instead.
 */
#include "downloadmanagerwidget.h"

#include "corvane.h"
#include "corvane_p.h"
#include "globalsettings.h"
#include "lessondownloadmanangerwidget.h"
#include "utility.h"

#include <QVBoxLayout>

namespace qcorvane {

// The inner widget is made in the initialiser list from the facade's download list, so the facade
// pointer is used before the body runs.
DownloadManagerWidget::DownloadManagerWidget(Corvane *corvane, QWidget *parent)
    : QFrame(parent)
    , m_widget(new LessonDownloadManangerWidget(corvane->d->downloads, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget);
    connect(m_widget, &LessonDownloadManangerWidget::playRequested, this,
            &DownloadManagerWidget::playRequested);
    connect(m_widget, &LessonDownloadManangerWidget::settingRequested, this,
            &DownloadManagerWidget::settingRequested);
    connect(m_widget, &LessonDownloadManangerWidget::downloadingCountChanged, this,
            &DownloadManagerWidget::downloadingCountChanged);
    setStyleSheet(utility::getStyleSheet(QStringLiteral(":/corvane/qss/style")));
}

DownloadManagerWidget::~DownloadManagerWidget() = default;

void DownloadManagerWidget::setToken(int userId, const QString &token)
{
    m_widget->setToken(userId, token);
}

void DownloadManagerWidget::setServiceLine(int line)
{
    m_widget->setServiceLine(line);
}

// Replaces the whole structure, so fields the caller left unset overwrite earlier choices. The
// lesson view reads toastOnAdd from it whenever downloads are added.
void DownloadManagerWidget::setSettings(const DownloadSettings &settings)
{
    GlobalSettings::instance()->downloadSettings = settings;
}

void DownloadManagerWidget::checkLessons()
{
    m_widget->checkLessons();
}

void DownloadManagerWidget::setCurrentView(DownloadViewType view)
{
    m_widget->setCurrentView(view);
}

} // namespace qcorvane
