#pragma once

#include "model/operand.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QScriptEngine>
#include <QScriptValue>
#include <QSet>
#include <QString>

namespace kiv {
struct Expression;
class CompositeExpression;
} // namespace kiv

namespace kivqplayer {

class Courseware;
class DragDropExercise;
class Element;
class Layer;
class Page;
class ScriptElement;
class ScriptExercise;
class ScriptWatchdog;

// Keeps the courseware's variables in a script engine of its own and evaluates the
// conditions and assignments of triggers over them, the current page's element properties,
// layer visibility and drag-and-drop results. Scripts come from downloaded coursewares: they
// reach only those values, and an evaluation that runs past the time limit is aborted. A
// failing evaluation returns the thrown value (isError()). GUI thread only.
class ScriptInterpreter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ScriptInterpreter)

public:
    // The default time limit of one evaluation.
    static constexpr int kEvaluationLimitMs = 200;

    explicit ScriptInterpreter(Courseware *courseware, QObject *parent = nullptr,
                               int evaluationLimitMs = kEvaluationLimitMs);
    ~ScriptInterpreter() override;

    QScriptEngine *engine() { return &m_engine; }
    // Defines "kiv" with the variables and their initial values; nothing when defined.
    void initialise();
    // Removes "kiv" and forgets the variables' values.
    void uninit();
    // Every variable back to its initial value, without signals.
    void discard();

    Page *currentPage() const { return m_currentPage; }
    void setCurrentPage(Page *page);

    // An invalid value when none was written.
    QScriptValue variableValue(int id) const;
    // The engine's undefined value when none was written.
    QScriptValue variableValue(int id);
    void setVariableValue(int id, const QScriptValue &value);
    // The value before the assignment; undefined when nothing was assigned.
    QScriptValue assignVariable(int id, const kiv::Operand &operand);
    QScriptValue assignVariable(int id, const QString &text, bool format);
    QScriptValue evaluateOperand(const kiv::Operand &operand);
    QScriptValue evaluateExpression(const kiv::CompositeExpression &expression);
    QScriptValue evaluateExpression(const QString &text, bool format);
    // An empty text when the operand has no script.
    QString toOperandScript(const kiv::Operand &operand);
    QString toExpressionScript(const kiv::Expression &expression);
    QScriptValue constructValue(const QString &text);
    void defineElementObjects(const QSet<Element *> &elements);
    void relatedElements(const kiv::Expression &expression, QSet<Element *> &out) const;
    void relatedElements(const kiv::CompositeExpression &expression, QSet<Element *> &out) const;

    static QString layerObjectName(const Layer &layer);
    static QString elementObjectName(const Element &element);
    static QString exerciseObjectName(const DragDropExercise &exercise);

signals:
    void variableValueChanged(const kiv::Operand &operand);

private slots:
    void onVariableValueChanged(int id);
    void onElementChanged(kivqplayer::Element *element, int change);

private:
    QScriptValue evaluate(const QString &program);
    QString propertyScript(const QString &path);
    QString initialProgram(int index) const;
    void dropPageObjects();
    Element *operandElement(const kiv::Operand &operand) const;

    Courseware *m_courseware;
    QScriptEngine m_engine;
    QScriptValue m_kivObject;
    QScriptValue m_elementsObject;
    QList<kiv::Operand> m_watchedOperands;
    QHash<int, QScriptValue> m_variableValues;
    QPointer<Page> m_currentPage;
    ScriptExercise *m_exerciseObject = nullptr;
    int m_exerciseId = 0;
    QHash<Element *, ScriptElement *> m_elementObjects;
    QList<QObject *> m_layerObjects;
    ScriptWatchdog *m_watchdog;
    QScriptValue m_timeoutError;
    QScriptValue m_refusedError;
};

} // namespace kivqplayer

Q_DECLARE_METATYPE(kiv::Operand)
