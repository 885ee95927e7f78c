#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <future>

class FentraLessonHost;
class QPluginLoader;
class QWidget;

// The UI-features library. kivPlayer plays a lesson link in the lesson window plugin; the
// other windows are journaled.
class Fentra : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Fentra)

public:
    static Fentra *getInstance();

    void schemeOpenWindow(int kind, const QString &text);
    // text: {"url": a lesson link whose host is "activate"}; anything else is refused. The
    // first call loads "fentra_lessonhost" from the folder "app/lessonHostDir" names.
    bool kivPlayer(const QString &text);
    void showModifyFriendByWeb(quint32 userId, quint32 groupId, const QString &text);
    void showImageViewer(const QString &text);
    void openWebpageWindow(const QString &url, int width, int height, const QString &title,
                           QWidget *parent, bool modal, const QVariant &data, bool resizable,
                           bool topmost);
    // Closes the lesson window and takes the lesson library down (also when the application
    // quits).
    void shutdownLessonHost();
    // Loads the lesson window plugin and the libraries under it on a thread of its own, so that
    // the first kivPlayer finds them in memory; nothing without a lesson host folder.
    void preloadLessonHost();

private slots:
    void journalLessonEvent(const QString &event, const QStringList &arguments);

private:
    Fentra();
    ~Fentra() override;
    FentraLessonHost *lessonHost();

    QPluginLoader *m_loader = nullptr;
    std::future<void> m_preload;
    FentraLessonHost *m_host = nullptr;
};

// The update manager: it takes over at start when the settings name an update.
class VnUpdateMgr
{
public:
    static VnUpdateMgr *getInstance();

    // True when "app/update" names an update: the process is to end.
    bool onProgramStarted();
    void onLoginSucc(unsigned userId);
    void onInvalidVersion(unsigned version);
    void onUpdateLatestVersion(unsigned version, unsigned char flag, QWidget *window);
    void setDownloadText(const QString &text);
    QString downloadText() const { return m_downloadText; }

private:
    QString m_downloadText;
};

class ConvenientToast
{
public:
    static void createConvenientToast();
    static void destroyConvenientToast();
};

class JoinGroupMembership
{
public:
    static JoinGroupMembership *getIntance();
    void requestJoinGroupMembership(QWidget *parent, quint32 groupId);
};
