#pragma once

#include "scripthost.h"

#include "model/operand.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QScriptEngine>
#include <QScriptValue>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <optional>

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
class ScriptLayer;

// Keeps the courseware's variables and evaluates the conditions and assignments of triggers
// over them, the current page's element properties, layer visibility and drag-and-drop
// results. Scripts come from downloaded coursewares, so they run in the script host (a
// process of its own, bounded in time and memory) and reach only those values; every value
// that comes back is plain (undefined, null, a truth value, a number or a string) and was
// made inside the bounded evaluation. Each courseware gets a fresh host. A failing
// evaluation returns an error value (isError()). GUI thread only.
class ScriptInterpreter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ScriptInterpreter)

public:
    // The bounds come from the deployment settings (ScriptHost::configuredLimits).
    explicit ScriptInterpreter(Courseware *courseware, QObject *parent = nullptr);
    ~ScriptInterpreter() override;

    // Defines "kiv" with the variables and their initial values; nothing when defined.
    void initialise();
    // Removes "kiv", forgets the variables' values and drops the host with all a courseware
    // left in it.
    void uninit();
    // Every variable back to its initial value, without signals.
    void discard();

    Page *currentPage() const { return m_currentPage; }
    void setCurrentPage(Page *page);

    // An invalid value when none was written.
    QScriptValue variableValue(int id) const;
    // The undefined value when none was written.
    QScriptValue variableValue(int id);
    // Only plain values are taken; others are refused with a log line.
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
    QString initialProgram(int index) const;
    void dropPageObjects();
    Element *operandElement(const kiv::Operand &operand) const;
    // The current page's objects as the host's scripts read them.
    QVariantMap pageObjects() const;
    scriptprotocol::Request request(const QString &program);
    void store(int id, const QScriptValue &value);
    QScriptValue error(const QString &message);
    // The plain value a path under "kiv" names, for inert programs; none when it names
    // nothing plain.
    std::optional<QScriptValue> pathValue(const QString &path, int argument) const;

    Courseware *m_courseware;
    ScriptHost m_host;
    // Makes the error values handed out and runs inert programs: literals and operators, no
    // name a courseware could have changed.
    QScriptEngine m_engine;
    bool m_kivDefined = false;
    QHash<QString, int> m_variableIds;
    QList<kiv::Operand> m_watchedOperands;
    QHash<int, QScriptValue> m_variableValues;
    // What the host holds: its generation, the player's writes it has not had, the page sent.
    quint64 m_hostGeneration = 0;
    QList<int> m_unsentValues;
    QVariantMap m_sentPage;
    QPointer<Page> m_currentPage;
    ScriptExercise *m_exerciseObject = nullptr;
    QHash<Element *, ScriptElement *> m_elementObjects;
    QList<ScriptLayer *> m_layerObjects;
    QScriptValue m_refusedError;
};

} // namespace kivqplayer

Q_DECLARE_METATYPE(kiv::Operand)
