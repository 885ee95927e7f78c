#pragma once

#include <QObject>

class CustomEvent;
class QUrlQuery;

// The command bus: executes each CustomEvent posted to the application object and consumes
// it; every other event passes untouched.
class CustomEventFilter : public QObject
{
    Q_OBJECT

public:
    explicit CustomEventFilter(QObject *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // A link of the client's own schemes: true when it was acted on, false when the caller
    // must handle it. Nested links are followed at most maxNesting() deep; a deeper one is
    // consumed and opens nothing.
    bool dealUrlRequest(const QString &link);

    static constexpr int maxNesting() { return 8; }

signals:
    void clickedOnDock();

private:
    void execute(const CustomEvent &event);
    void openJumpUrl(const CustomEvent &event);
    bool dealUrlRequest(const QString &link, int depth);
    bool dealSendMessage(const QUrlQuery &query, int depth);
    bool followNested(const QString &link, int depth);
};
