// The plain baseline of the application's page waits: one QWebEngineView in a window of the
// given size, loading a page of the local school service. A line "URL WIDTHxHEIGHT" on the
// standard input loads another page in the same view, the window resized to that size. The pages'
// bridge calls are answered at once with success, as no bridge stands behind them, so that the
// page shows what it shows once its client has answered.
#include <QApplication>
#include <QSocketNotifier>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <cstdio>

#include <unistd.h>

namespace {

const char kBridge[] = R"(window.invokeQT = function (name, param, id) {
  setTimeout(function () {
    if (window.callbackFromClient)
      window.callbackFromClient(id, JSON.stringify(
        { data: {}, message: '', status: 0, userName: 'learner', nickName: 'Sample Learner' }));
  }, 0);
};)";

QSize sizeOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    return QSize(parts.value(0).toInt(), parts.value(1).toInt());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: app_waits_view URL WIDTHxHEIGHT\n");
        return 2;
    }
    QWebEngineScript bridge;
    bridge.setSourceCode(QString::fromLatin1(kBridge));
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::MainWorld);
    QWebEngineProfile::defaultProfile()->scripts()->insert(bridge);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("app_waits_view"));
    view.resize(sizeOf(arguments.at(2)));
    view.load(QUrl(arguments.at(1)));
    view.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &view, [&] {
        char line[4096];
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (got <= 0) {
            QApplication::quit();
            return;
        }
        const QStringList words = QString::fromUtf8(line, int(got)).trimmed().split(' ');
        view.resize(sizeOf(words.value(1)));
        view.load(QUrl(words.value(0)));
    });
    return app.exec();
}
