#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace qcorvane {
class Corvane;
class CorvaneWidget;
class DownloadManagerWidget;
class TokenResolver;
} // namespace qcorvane

namespace lessonwindow {

// The class-lesson library hosted in the order it asks for: the resource trees registered and
// the library initialised once (initialize), then per host the facade, the student's
// credentials and the network state, the lesson widget in a window that fits the screen with
// the download page in a window of its own over it, and the lesson link opened; a downloaded
// lesson the page offers plays offline.
// Deleting the host deletes the widgets, then the facade; uninitialize comes after the last
// host. Only the library's public headers are used. GUI thread.
class ClassLessonHost : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ClassLessonHost)

public:
    explicit ClassLessonHost(QObject *parent = nullptr);
    ~ClassLessonHost() override;

    // Registers the player's and the library's resource trees and initialises the library;
    // false with *error.
    static bool initialize(QString *error);
    static void uninitialize();

    // The lesson link of the library's settings file, which only its owner may read; empty
    // with *error otherwise.
    static QString settingsLessonLink(QString *error);

    // Trades the link for the student's token, signs the student in and opens the lesson;
    // signedIn tells how that went.
    void open(const QString &link, int userId, const QString &userName);
    // Shows the note panel of the right bar.
    void showNotes();
    // Shows the download page, the lessons on their way in front.
    void showDownloads();

    QWidget *window() const { return m_window.get(); }
    qcorvane::Corvane *corvane() const { return m_corvane.get(); }
    qcorvane::CorvaneWidget *lessonWidget() const { return m_lessonWidget; }
    qcorvane::DownloadManagerWidget *downloads() const { return m_downloads; }

signals:
    // false when the link's token could not be had; nothing was opened then.
    void signedIn(bool ok);

private:
    void onTokenResolved(const QString &token);
    void buildWindow();

    std::unique_ptr<qcorvane::Corvane> m_corvane;
    std::unique_ptr<QWidget> m_window;
    qcorvane::CorvaneWidget *m_lessonWidget = nullptr;
    qcorvane::DownloadManagerWidget *m_downloads = nullptr;
    qcorvane::TokenResolver *m_resolver = nullptr;
    QString m_link;
    int m_userId = 0;
    QString m_userName;
};

} // namespace lessonwindow
