#pragma once

#include <QObject>

namespace qcorvane {

class EvaluatePageDialog;

// What the evaluation page sees of its dialog, under the name "VNApp": the two calls and
// nothing else.
class EvaluationBridge : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(EvaluationBridge)

public:
    explicit EvaluationBridge(EvaluatePageDialog *dialog);

    Q_INVOKABLE void closeEvaluationWindow();
    Q_INVOKABLE void submitEvaluation();

private:
    EvaluatePageDialog *m_dialog;
};

} // namespace qcorvane
