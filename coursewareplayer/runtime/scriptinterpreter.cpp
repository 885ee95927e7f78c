#include "scriptinterpreter.h"

#include "courseware.h"
#include "dragdropexercise.h"
#include "element.h"
#include "layer.h"
#include "page.h"
#include "scriptelement.h"
#include "scriptexercise.h"
#include "scriptlayer.h"
#include "scriptwatchdog_p.h"
#include "utility.h"

#include "model/compositeexpression.h"
#include "model/expression.h"
#include "model/page.h"
#include "model/trigger.h"
#include "model/triggerlist.h"
#include "model/variable.h"
#include "model/variablechangedcondition.h"
#include "model/variablemanager.h"
#include "script.h"

#include <QRegularExpression>
#include <QScriptContext>

namespace kivqplayer {

namespace {

constexpr int kVariable = 0;
constexpr int kElement = 1;
constexpr int kValue = 2;
constexpr int kExercise = 3;
constexpr int kQuestion = 4;
constexpr int kLayer = 20;
constexpr int kVariableChanged = 10;

const char kPrefix[] = "kiv.";

// What scripts may read of elements and layers: nothing else becomes a path.
bool isElementProperty(const QString &name)
{
    return name == QLatin1String("visible") || name == QLatin1String("text")
        || name == QLatin1String("state") || name == QLatin1String("checked");
}

constexpr QScriptEngine::QObjectWrapOptions kWrap = QScriptEngine::ExcludeChildObjects
    | QScriptEngine::ExcludeDeleteLater | QScriptEngine::ExcludeSuperClassContents;

QString quoted(const QString &text)
{
    QString literal = text;
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    literal.replace(QLatin1Char('"'), QLatin1String("\\\""));
    literal.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    literal.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    literal.replace(QChar(0x2028), QLatin1String("\\u2028"));
    literal.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return QLatin1Char('"') + literal + QLatin1Char('"');
}

// Whether the program has a loop or a function of its own. The engine tells an agent nothing
// inside a loop with an empty body and cannot stop a chain of calls, so such programs are
// refused before they run; conditions and assignments never need them, and downloaded texts
// reach the engine with every name under "kiv." anyway. The engine offers no way to compile
// text (removeCompilers), so this holds for code built at run time too.
bool hasUnboundedCode(const QString &program)
{
    QString code;
    QChar quote;
    for (int i = 0; i < program.size(); ++i) {
        const QChar c = program.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
            code += QLatin1Char(' ');
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            code += QLatin1Char(' ');
        } else {
            code += c;
        }
    }
    static const QRegularExpression s_loop(
        QStringLiteral("(^|[^.\\w$])(while|for|do|function)(?![\\w$])"));
    return s_loop.match(code).hasMatch();
}

QScriptValue variableAccess(QScriptContext *context, QScriptEngine *, void *data)
{
    auto *interpreter = static_cast<ScriptInterpreter *>(data);
    const int id = context->callee().property(QStringLiteral("id")).toInt32();
    if (context->argumentCount() == 1)
        interpreter->setVariableValue(id, context->argument(0));
    return interpreter->variableValue(id);
}

// Takes away eval, Function and the constructor chain that reaches Function.
void removeCompilers(QScriptEngine &engine)
{
    QScriptValue global = engine.globalObject();
    global.property(QStringLiteral("Function"))
        .property(QStringLiteral("prototype"))
        .setProperty(QStringLiteral("constructor"), QScriptValue());
    global.setProperty(QStringLiteral("Function"), engine.undefinedValue());
    global.setProperty(QStringLiteral("eval"), engine.undefinedValue());
}

bool usable(const kiv::Operand &operand)
{
    switch (operand.target) {
    case kVariable:
        return operand.id != 0;
    case kValue:
    case kExercise:
    case kQuestion:
        return !operand.content.empty();
    case kElement:
    case kLayer:
        return operand.id != 0 && !operand.content.empty();
    default:
        return false;
    }
}

} // namespace

ScriptInterpreter::ScriptInterpreter(Courseware *courseware, QObject *parent, int evaluationLimitMs)
    : QObject(parent)
    , m_courseware(courseware)
    , m_watchdog(new ScriptWatchdog(&m_engine, evaluationLimitMs))
{
    m_engine.setProperty("interpreter", QVariant::fromValue(this));
    removeCompilers(m_engine);
    m_engine.setAgent(m_watchdog);
    m_kivObject = m_engine.undefinedValue();
    m_timeoutError = m_engine.evaluate(QStringLiteral("new Error(\"The script ran too long.\")"));
    m_refusedError = m_engine.evaluate(QStringLiteral("new Error(\"The script was refused.\")"));
    connect(courseware, &Courseware::variableValueChanged, this,
            &ScriptInterpreter::onVariableValueChanged);
}

ScriptInterpreter::~ScriptInterpreter()
{
    dropPageObjects();
    m_engine.setAgent(nullptr);
    delete m_watchdog;
}

void ScriptInterpreter::initialise()
{
    if (!m_kivObject.isUndefined())
        return;
    m_kivObject = m_engine.newObject();
    const kiv::VariableManager &variables = *m_courseware->variableManager();
    for (int i = 0; i < variables.GetCount(); ++i) {
        const kiv::Variable *variable = variables.GetAt(i);
        QScriptValue access = m_engine.newFunction(variableAccess, this);
        access.setProperty(QStringLiteral("id"), variable->id, QScriptValue::ReadOnly);
        m_kivObject.setProperty(QString::fromStdString(variable->name), access,
                                QScriptValue::PropertyGetter | QScriptValue::PropertySetter);
    }
    m_engine.globalObject().setProperty(QStringLiteral("kiv"), m_kivObject);
    for (int i = 0; i < variables.GetCount(); ++i) {
        const QString program = initialProgram(i);
        if (!program.isEmpty())
            evaluate(program);
    }
}

QString ScriptInterpreter::initialProgram(int index) const
{
    const kiv::Variable *variable = m_courseware->variableManager()->GetAt(index);
    if (!variable || variable->value.empty())
        return QString();
    const QString program = QStringLiteral("%1=%2;").arg(QString::fromStdString(variable->name),
                                                         QString::fromStdString(variable->value));
    return kivqbase::script::formatExpression(program, QLatin1String(kPrefix));
}

void ScriptInterpreter::uninit()
{
    if (m_kivObject.isUndefined())
        return;
    m_engine.globalObject().setProperty(QStringLiteral("kiv"), m_engine.undefinedValue());
    m_kivObject = m_engine.undefinedValue();
    // The next courseware starts from its own initial values.
    m_variableValues.clear();
}

void ScriptInterpreter::discard()
{
    if (m_kivObject.isUndefined())
        return;
    const bool blocked = blockSignals(true);
    for (int i = 0; i < m_courseware->variableManager()->GetCount(); ++i) {
        const QString program = initialProgram(i);
        if (!program.isEmpty())
            evaluate(program);
    }
    blockSignals(blocked);
}

void ScriptInterpreter::setCurrentPage(Page *page)
{
    if (page == m_currentPage)
        return;
    dropPageObjects();
    m_currentPage = page;
    if (!page)
        return;
    QScriptValue layers = m_engine.newObject();
    for (Layer *layer : page->layers()) {
        auto *object = new ScriptLayer(*layer, this);
        m_layerObjects.append(object);
        layers.setProperty(layerObjectName(*layer),
                           m_engine.newQObject(object, QScriptEngine::QtOwnership, kWrap));
    }
    m_kivObject.setProperty(QStringLiteral("layers"), layers);
    if (DragDropExercise *exercise = page->exercise()) {
        m_exerciseObject = new ScriptExercise(*exercise, this);
        m_exerciseId = exercise->exercise()->id;
        m_kivObject.setProperty(
            exerciseObjectName(*exercise),
            m_engine.newQObject(m_exerciseObject, QScriptEngine::QtOwnership, kWrap));
    }
    m_elementsObject = m_engine.newObject();
    m_kivObject.setProperty(QStringLiteral("elements"), m_elementsObject);
    const kiv::TriggerList &triggers = page->value()->GetTriggerList();
    for (int i = 0; i < triggers.GetCount(); ++i) {
        const auto *condition = dynamic_cast<const kiv::VariableChangedCondition *>(
            triggers.GetAt(i)->GetEventCondition());
        if (!condition || condition->GetEventType() != kVariableChanged)
            continue;
        for (int j = condition->GetObservableCount() - 1; j >= 0; --j) {
            const kiv::Operand operand = condition->GetObservableAt(j);
            if (!m_watchedOperands.contains(operand))
                m_watchedOperands.append(operand);
        }
    }
    connect(page, &Page::elementChanged, this, &ScriptInterpreter::onElementChanged);
    // A page deleted while current takes its objects with it.
    connect(page, &QObject::destroyed, this, [this] {
        dropPageObjects();
        m_currentPage = nullptr;
    });
}

void ScriptInterpreter::dropPageObjects()
{
    if (m_currentPage)
        disconnect(m_currentPage, nullptr, this, nullptr);
    if (!m_kivObject.isUndefined()) {
        m_kivObject.setProperty(QStringLiteral("layers"), m_engine.undefinedValue());
        if (m_exerciseObject)
            m_kivObject.setProperty(QStringLiteral("exercise%1").arg(m_exerciseId),
                                    m_engine.undefinedValue());
        m_kivObject.setProperty(QStringLiteral("elements"), m_engine.undefinedValue());
    }
    delete m_exerciseObject;
    m_exerciseObject = nullptr;
    qDeleteAll(std::exchange(m_elementObjects, {}));
    qDeleteAll(std::exchange(m_layerObjects, {}));
    m_elementsObject = QScriptValue();
    m_watchedOperands.clear();
}

QScriptValue ScriptInterpreter::variableValue(int id) const
{
    return m_variableValues.value(id);
}

QScriptValue ScriptInterpreter::variableValue(int id)
{
    return m_variableValues.value(id, m_engine.undefinedValue());
}

void ScriptInterpreter::setVariableValue(int id, const QScriptValue &value)
{
    const QScriptValue stored = m_variableValues.value(id, m_engine.undefinedValue());
    if (stored.toVariant() == value.toVariant())
        return;
    m_variableValues.insert(id, value);
    const kiv::Operand operand { kVariable, id, std::string(), -1 };
    if (m_watchedOperands.contains(operand))
        emit variableValueChanged(operand);
}

QScriptValue ScriptInterpreter::assignVariable(int id, const kiv::Operand &operand)
{
    if (!m_courseware->variableManager()->GetById(id))
        return m_engine.undefinedValue();
    const QString script = toOperandScript(operand);
    if (script.isEmpty())
        return m_engine.undefinedValue();
    return assignVariable(id, script, false);
}

QScriptValue ScriptInterpreter::assignVariable(int id, const QString &text, bool format)
{
    const kiv::Variable *variable = m_courseware->variableManager()->GetById(id);
    if (!variable)
        return m_engine.undefinedValue();
    const QScriptValue previous = variableValue(id);
    const QString name = QString::fromStdString(variable->name);
    const QString program = format
        ? kivqbase::script::formatExpression(QStringLiteral("%1=%2;").arg(name, text),
                                             QLatin1String(kPrefix))
        : QStringLiteral("%1%2=%3;").arg(QLatin1String(kPrefix), name, text);
    evaluate(program);
    return previous;
}

QScriptValue ScriptInterpreter::evaluateOperand(const kiv::Operand &operand)
{
    const QString script = toOperandScript(operand);
    if (script.isEmpty())
        return m_engine.undefinedValue();
    return evaluate(script + QLatin1Char(';'));
}

QScriptValue ScriptInterpreter::evaluateExpression(const kiv::CompositeExpression &expression)
{
    QStringList parts;
    for (int i = 0; i < expression.GetSubCount(); ++i)
        parts << toExpressionScript(*expression.GetSubAt(i));
    const QString op = QString::fromStdString(kiv::Expression::toOperatorString(expression.op));
    QString text;
    if (parts.size() == 1)
        text = parts.first();
    else if (parts.size() > 1 && !op.isEmpty())
        text = parts.join(op);
    if (text.isEmpty())
        return m_engine.undefinedValue();
    QSet<Element *> elements;
    relatedElements(expression, elements);
    if (!elements.isEmpty())
        defineElementObjects(elements);
    return evaluate(text);
}

QScriptValue ScriptInterpreter::evaluateExpression(const QString &text, bool format)
{
    return evaluate(format ? kivqbase::script::formatExpression(text, QLatin1String(kPrefix))
                           : text);
}

Element *ScriptInterpreter::operandElement(const kiv::Operand &operand) const
{
    if (!m_currentPage)
        return nullptr;
    return m_courseware->elementById(m_currentPage->id(), operand.id, true);
}

QString ScriptInterpreter::toOperandScript(const kiv::Operand &operand)
{
    const QString content = QString::fromStdString(operand.content);
    switch (operand.target) {
    case kVariable: {
        const kiv::Variable *variable = m_courseware->variableManager()->GetById(operand.id);
        return variable ? QStringLiteral("%1.%2").arg(QStringLiteral("kiv"),
                                                      QString::fromStdString(variable->name))
                        : QString();
    }
    case kElement: {
        Element *element = operandElement(operand);
        if (!element || !isElementProperty(content))
            return QString();
        defineElementObjects({ element });
        return propertyScript(
            QStringLiteral("%1.%2.%3")
                .arg(QStringLiteral("kiv.elements"), elementObjectName(*element), content));
    }
    case kValue:
        return kivqbase::script::formatExpression(content, QLatin1String(kPrefix));
    case kExercise:
    case kQuestion: {
        const DragDropExercise *exercise
            = m_currentPage ? m_currentPage->exercise(operand.id) : nullptr;
        if (!exercise)
            return QString();
        if (operand.target == kExercise)
            return QStringLiteral("%1.%2.result")
                .arg(QStringLiteral("kiv"), exerciseObjectName(*exercise));
        return QStringLiteral("%1.%2.questionResult(%3)")
            .arg(QStringLiteral("kiv"), exerciseObjectName(*exercise))
            .arg(operand.extra);
    }
    case kLayer: {
        const Layer *layer = m_currentPage ? m_currentPage->layerById(operand.id) : nullptr;
        if (!layer || content != QLatin1String("visible"))
            return QString();
        return propertyScript(
            QStringLiteral("%1.%2.%3")
                .arg(QStringLiteral("kiv.layers"), layerObjectName(*layer), content));
    }
    default:
        return QString();
    }
}

QString ScriptInterpreter::propertyScript(const QString &path)
{
    const QScriptValue value = evaluate(path + QLatin1Char(';'));
    if (!value.isString())
        return path;
    const QString text = value.toString();
    return kivqbase::script::isDigit(text) ? text : quoted(text);
}

QString ScriptInterpreter::toExpressionScript(const kiv::Expression &expression)
{
    QString left;
    if (usable(expression.left)) {
        left = toOperandScript(expression.left);
        if (left.isEmpty())
            return QString();
    }
    QString right;
    if (usable(expression.right)) {
        right = toOperandScript(expression.right);
        if (right.isEmpty())
            return QString();
    }
    if (!left.isEmpty() && !right.isEmpty()) {
        const QString op = QString::fromStdString(kiv::Expression::toOperatorString(expression.op));
        return op.isEmpty() ? QString() : left + op + right;
    }
    return left.isEmpty() ? right : left;
}

QScriptValue ScriptInterpreter::constructValue(const QString &text)
{
    if (kivqbase::script::isDigit(text)) {
        if (text.contains(QLatin1Char('.')))
            return QScriptValue(text.toDouble());
        return QScriptValue(text.toInt());
    }
    if (kivqbase::script::isString(text))
        return QScriptValue(kivqbase::script::stringValue(text));
    return QScriptValue(text);
}

void ScriptInterpreter::defineElementObjects(const QSet<Element *> &elements)
{
    if (!m_elementsObject.isObject())
        return;
    for (Element *element : elements) {
        if (m_elementObjects.contains(element))
            continue;
        auto *object = new ScriptElement(*element, this);
        m_elementObjects.insert(element, object);
        m_elementsObject.setProperty(elementObjectName(*element),
                                     m_engine.newQObject(object, QScriptEngine::QtOwnership, kWrap),
                                     QScriptValue::ReadOnly);
    }
}

void ScriptInterpreter::relatedElements(const kiv::Expression &expression,
                                        QSet<Element *> &out) const
{
    for (const kiv::Operand *operand : { &expression.left, &expression.right }) {
        if (operand->target != kElement)
            continue;
        if (Element *element = operandElement(*operand))
            out.insert(element);
    }
}

void ScriptInterpreter::relatedElements(const kiv::CompositeExpression &expression,
                                        QSet<Element *> &out) const
{
    for (int i = 0; i < expression.GetSubCount(); ++i)
        relatedElements(*expression.GetSubAt(i), out);
}

QString ScriptInterpreter::layerObjectName(const Layer &layer)
{
    return QStringLiteral("layer%1").arg(layer.id());
}

QString ScriptInterpreter::elementObjectName(const Element &element)
{
    return QStringLiteral("e%1").arg(element.id());
}

QString ScriptInterpreter::exerciseObjectName(const DragDropExercise &exercise)
{
    return QStringLiteral("exercise%1").arg(exercise.exercise()->id);
}

void ScriptInterpreter::onVariableValueChanged(int id)
{
    const kiv::Operand operand { kVariable, id, std::string(), -1 };
    if (m_watchedOperands.contains(operand))
        emit variableValueChanged(operand);
}

void ScriptInterpreter::onElementChanged(Element *element, int change)
{
    const kiv::Operand operand { kElement, element->id(),
                                 utility::changedElementProperty(change).toLatin1().toStdString(),
                                 -1 };
    if (m_watchedOperands.contains(operand))
        emit variableValueChanged(operand);
}

QScriptValue ScriptInterpreter::evaluate(const QString &program)
{
    // Evaluations nest when a setter's signal runs triggers; the outermost one is timed.
    if (hasUnboundedCode(program))
        return m_refusedError;
    const bool outermost = !m_engine.isEvaluating();
    if (outermost)
        m_watchdog->arm(m_timeoutError);
    const QScriptValue result = m_engine.evaluate(program, QString(), 1);
    if (outermost)
        m_watchdog->disarm();
    return result;
}

} // namespace kivqplayer
