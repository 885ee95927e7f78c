#pragma once

#include "corvane_sdk_export.h"
#include "downloadviewtype.h"
#include "lessoninfo.h"

#include <QFrame>
#include <QString>

namespace qcorvane {

class Corvane;
class LessonDownloadManangerWidget;
struct DownloadSettings;

// The download page a host shows beside the lesson widget: the lessons still downloading and
// those downloaded, over the facade's download list, with the library's style sheet from the
// host's resource tree ":/corvane/qss/style". Call setToken with the signed-in user before
// the student can add lessons. The facade must exist first and outlive the widget. GUI
// thread.
class CORVANE_SDK_EXPORT DownloadManagerWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(DownloadManagerWidget)

public:
    DownloadManagerWidget(Corvane *corvane, QWidget *parent = nullptr);
    ~DownloadManagerWidget() override;

    // Shows the user's downloads when the user changed; gives the downloads the credentials.
    void setToken(int userId, const QString &token);
    // The service line of the courseware downloads.
    void setServiceLine(int line);
    // For the whole library.
    void setSettings(const DownloadSettings &settings);
    // Checks the downloaded lessons against the services, unless a check runs.
    void checkLessons();
    void setCurrentView(DownloadViewType view);

signals:
    // The record Corvane::openOfflineLesson takes.
    void playRequested(const qcorvane::LessonInfo &lesson);
    void settingRequested();
    // The number of unfinished downloads, after every recount.
    void downloadingCountChanged(int count);

private:
    LessonDownloadManangerWidget *m_widget;
};

} // namespace qcorvane
