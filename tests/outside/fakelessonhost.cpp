// A lesson window plugin for the tests: it records what it was asked on the application
// object, so that the test reads it across the plugin's own copy of the libraries.
#include "lessonhostinterface.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

class FakeLessonHost : public QObject, public FentraLessonHost
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID FentraLessonHost_iid)
    Q_INTERFACES(FentraLessonHost)

public:
    bool openLesson(const QString &link, const LessonHostUser &user) override
    {
        record(QStringLiteral("open %1 %2 %3 %4")
                   .arg(link)
                   .arg(user.userId)
                   .arg(user.userName, user.token));
        return true;
    }
    void closeLesson() override { record(QStringLiteral("close")); }
    void shutdown() override { record(QStringLiteral("shutdown")); }

private:
    static void record(const QString &step)
    {
        QStringList steps = qApp->property("lessonHostSteps").toStringList();
        steps << step;
        qApp->setProperty("lessonHostSteps", steps);
    }
};

#include "fakelessonhost.moc"
