/*
 * Turns the courseware's operands, expressions and assignments into script text, evaluates it and
 * keeps the variables' values on the player's side. In evaluate, a program with a loop or function
 * is refused, one that reduces to literals and operators runs in the local engine, and the rest
 * goes to the host with the state that process lacks. New values land in m_variableValues, and a
 * change that the current page's triggers watch is emitted as variableValueChanged. The
 * courseware's variables resolve only between initialise and uninit, and page objects only while
 * setCurrentPage has set a page.
 */
#include "scriptinterpreter.h"

#include "courseware.h"
#include "dragdropexercise.h"
#include "element.h"
#include "inertexpression.h"
#include "layer.h"
#include "page.h"
#include "scriptelement.h"
#include "scriptexercise.h"
#include "scriptlayer.h"
#include "utility.h"

#include "logstream.h"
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

namespace kivqplayer {

namespace {

// Values of kiv::Operand::target, down to kLayer. A target outside this set makes an operand
// unusable and gives an empty script.
constexpr int kVariable = 0;
constexpr int kElement = 1;
constexpr int kValue = 2;
constexpr int kExercise = 3;
constexpr int kQuestion = 4;
constexpr int kLayer = 20;
// An event type rather than an operand target: setCurrentPage compares it with GetEventType().
constexpr int kVariableChanged = 10;

const char kPrefix[] = "kiv.";

// What scripts may read of elements and layers: nothing else becomes a path.
bool isElementProperty(const QString &name)
{
    return name == QLatin1String("visible") || name == QLatin1String("text")
        || name == QLatin1String("state") || name == QLatin1String("checked");
}

// An element property's script: a text frozen as a literal (a number as it stands), other
// values read live through the path.
QString propertyScript(const QString &path, const QVariant &value)
{
    // Visible and checked flags, being no strings, stay a path such as kiv.elements.e5.visible, so
    // their value is looked up when the program runs.
    if (value.type() != QVariant::String)
        return path;
    const QString text = value.toString();
    // A text of digits goes in bare so that a comparison with a number is between numbers; other
    // text is quoted so that it cannot be read as code.
    return kivqbase::script::isDigit(text) ? text : inertexpression::quoted(text);
}

// Whether the program has a loop or a function of its own. The engine tells an agent nothing
// inside a loop with an empty body and cannot stop a chain of calls, so such programs are
// refused before they run; conditions and assignments never need them. The host's engine
// offers no way to compile text, so this holds for code built at run time too; what slips
// through (accessors, natives) the host's bounds end.
bool hasUnboundedCode(const QString &program)
{
    // A copy of the program with its string literals blanked, so that a text such as "wait for me"
    // does not get a condition refused.
    QString code;
    QChar quote;
    for (int i = 0; i < program.size(); ++i) {
        const QChar c = program.at(i);
        if (!quote.isNull()) {
            // An escaped character is skipped together with its backslash; otherwise the \" inside
            // a literal would end it early and the rest would be searched as code.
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
    // The keyword must stand alone: a preceding dot, word character or $ rules out kiv.do, and a
    // following one rules out format. The search does not know comments, so a keyword written in
    // one counts as well.
    static const QRegularExpression s_loop(
        QStringLiteral("(^|[^.\\w$])(while|for|do|function)(?![\\w$])"));
    return s_loop.match(code).hasMatch();
}

// The longest inert program that runs in the player's own engine; longer ones go to the host.
constexpr int kInertChars = 1 << 16;

// The value without its engine; error objects stay as they are.
QScriptValue unbound(const QScriptValue &value)
{
    if (value.isBool())
        return QScriptValue(value.toBool());
    if (value.isNumber())
        return QScriptValue(value.toNumber());
    if (value.isString())
        return QScriptValue(value.toString());
    if (value.isNull())
        return QScriptValue(QScriptValue::NullValue);
    if (value.isUndefined())
        return QScriptValue(QScriptValue::UndefinedValue);
    // Objects arrive here, errors among them. They remain tied to m_engine, and setVariableValue
    // refuses to store them because they are not plain.
    return value;
}

// Tells whether one side of an expression is filled in. An unusable side is merely left out by
// toExpressionScript, whereas a usable one that yields no script drops the whole expression.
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

// The host gets its limits here and starts its process only when an evaluation needs it. The
// refusal error is built once, from m_engine, and shared by the programs that evaluate turns away.
ScriptInterpreter::ScriptInterpreter(Courseware *courseware, QObject *parent)
    : QObject(parent)
    , m_courseware(courseware)
    , m_host(ScriptHost::configuredLimits())
{
    m_engine.setProperty("interpreter", QVariant::fromValue(this));
    m_refusedError = error(QStringLiteral("The script was refused."));
    connect(courseware, &Courseware::variableValueChanged, this,
            &ScriptInterpreter::onVariableValueChanged);
}

ScriptInterpreter::~ScriptInterpreter()
{
    // Cuts the page's connections and frees the wrappers while the members they use still exist.
    dropPageObjects();
}

void ScriptInterpreter::initialise()
{
    // A second call changes nothing until uninit has run, so variables keep the values that
    // scripts have given them since.
    if (m_kivDefined)
        return;
    // Nothing of an earlier courseware reaches this one.
    if (!m_host.isFresh())
        m_host.reset();
    // Set before the first evaluation, because evaluate resolves values locally, and request
    // describes the variables to a new host, only while this is true.
    m_kivDefined = true;
    const kiv::VariableManager &variables = *m_courseware->variableManager();
    // All names are registered before any initial value is evaluated, so that an initial value can
    // refer to a variable further down the list.
    for (int i = 0; i < variables.GetCount(); ++i) {
        const kiv::Variable *variable = variables.GetAt(i);
        m_variableIds.insert(QString::fromStdString(variable->name), variable->id);
    }
    // Runs in list order: an initial value that reads another variable sees its value only if that
    // one comes earlier.
    for (int i = 0; i < variables.GetCount(); ++i) {
        const QString program = initialProgram(i);
        if (!program.isEmpty())
            evaluate(program);
    }
}

// The assignment that gives a variable its initial value, or an empty string when it has none.
// Both callers skip the empty program, so such a variable reads as undefined until something
// assigns it.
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
    if (!m_kivDefined)
        return;
    m_kivDefined = false;
    m_variableIds.clear();
    m_host.reset();
    // The next courseware starts from its own initial values.
    m_variableValues.clear();
    // These ids name values that were just cleared; kept, they would put entries without a value
    // into a later request.
    m_unsentValues.clear();
}

// Puts the initial values back by running the same programs as initialise, without telling the
// page's triggers. A variable that has no initial value keeps its current one.
void ScriptInterpreter::discard()
{
    if (!m_kivDefined)
        return;
    // The former state is kept and restored at the end, so that a caller who had already blocked
    // the signals finds them still blocked.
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
    // Must come before m_currentPage changes, since it disconnects from the page that pointer
    // still names.
    dropPageObjects();
    m_currentPage = page;
    if (!page)
        return;
    // Layers and the exercise are wrapped at once; elements follow in defineElementObjects when a
    // script first needs them.
    for (Layer *layer : page->layers())
        m_layerObjects.append(new ScriptLayer(*layer, this));
    if (DragDropExercise *exercise = page->exercise())
        m_exerciseObject = new ScriptExercise(*exercise, this);
    const kiv::TriggerList &triggers = page->value()->GetTriggerList();
    for (int i = 0; i < triggers.GetCount(); ++i) {
        // The cast gives null for other kinds of condition, and those triggers are passed over.
        // What remains are the operands whose changes this page wants to hear about.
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
        // The page is already being destroyed here, so only its address and its QObject part may
        // be used. The pointer is cleared afterwards because dropPageObjects still needs it to
        // disconnect.
        dropPageObjects();
        m_currentPage = nullptr;
    });
}

void ScriptInterpreter::dropPageObjects()
{
    if (m_currentPage)
        disconnect(m_currentPage, nullptr, this, nullptr);
    delete m_exerciseObject;
    m_exerciseObject = nullptr;
    // The member is emptied before the wrappers are deleted, so nothing that runs during the
    // deletion can find a dangling pointer in it. Only the wrappers, the hash's values, are
    // deleted; the elements that serve as keys are not owned here.
    qDeleteAll(std::exchange(m_elementObjects, {}));
    qDeleteAll(std::exchange(m_layerObjects, {}));
    m_watchedOperands.clear();
}

// A snapshot of what scripts may read, sent to the host in place of live objects. A visible layer
// with id 3 becomes layers.layer3 = true, and an element with id 12 becomes elements.e12 with its
// four properties. Without a page the map is empty.
QVariantMap ScriptInterpreter::pageObjects() const
{
    QVariantMap page;
    if (!m_currentPage)
        return page;
    QVariantMap layers;
    for (const ScriptLayer *layer : m_layerObjects)
        layers.insert(layerObjectName(layer->layer()), layer->visible());
    page.insert(QStringLiteral("layers"), layers);
    QVariantMap elements;
    // Holds just the elements that some script has referred to on this page, which keeps the
    // snapshot small.
    for (auto it = m_elementObjects.cbegin(); it != m_elementObjects.cend(); ++it) {
        const ScriptElement &element = *it.value();
        elements.insert(elementObjectName(*it.key()),
                        QVariantMap { { QStringLiteral("visible"), element.visible() },
                                      { QStringLiteral("text"), element.text() },
                                      { QStringLiteral("state"), element.state() },
                                      { QStringLiteral("checked"), element.checked() } });
    }
    page.insert(QStringLiteral("elements"), elements);
    if (m_exerciseObject) {
        QVariantList questions;
        // The list position is the question's index, the same number that questionResult takes in
        // a script.
        for (int i = 0; i < m_exerciseObject->exercise().allInputTargets().size(); ++i)
            questions.append(m_exerciseObject->questionResult(i));
        page.insert(
            QStringLiteral("exercises"),
            QVariantMap { { exerciseObjectName(m_exerciseObject->exercise()),
                            QVariantMap { { QStringLiteral("result"), m_exerciseObject->result() },
                                          { QStringLiteral("questions"), questions } } } });
    }
    return page;
}

QScriptValue ScriptInterpreter::variableValue(int id) const
{
    // An id without a value gives an invalid QScriptValue here, while the overload below gives
    // undefined. pathValue is const and so gets this one.
    return m_variableValues.value(id);
}

QScriptValue ScriptInterpreter::variableValue(int id)
{
    return m_variableValues.value(id, QScriptValue(QScriptValue::UndefinedValue));
}

void ScriptInterpreter::setVariableValue(int id, const QScriptValue &value)
{
    // Only plain values can be sent to the host, and the length bound keeps one text from swelling
    // every later request to a new host. A refused value leaves the old one in place.
    if (!scriptprotocol::isPlain(value)
        || (value.isString() && value.toString().size() > m_host.limits().valueChars)) {
        kivqbase::logStream(3) << "The value for the variable" << id << "was refused.";
        return;
    }
    const QScriptValue stored = variableValue(id);
    // Assigning an equal value ends here, without a signal. This also stops a trigger that sets
    // its own variable to the same value from setting itself off again.
    if (stored.toVariant() == value.toVariant())
        return;
    // Noted before store, because store emits a signal whose receiver may evaluate at once, and
    // that request must already carry the new value.
    if (!m_unsentValues.contains(id))
        m_unsentValues.append(id);
    store(id, value);
}

void ScriptInterpreter::store(int id, const QScriptValue &value)
{
    // Stored before the signal, so that receivers read the new value.
    m_variableValues.insert(id, value);
    onVariableValueChanged(id);
}

// Returns the value the variable had before, or undefined when the variable is unknown or the
// operand gives no script.
QScriptValue ScriptInterpreter::assignVariable(int id, const kiv::Operand &operand)
{
    if (!m_courseware->variableManager()->GetById(id))
        return QScriptValue(QScriptValue::UndefinedValue);
    const QString script = toOperandScript(operand);
    if (script.isEmpty())
        return QScriptValue(QScriptValue::UndefinedValue);
    // No formatting is asked for, because toOperandScript has already put the kiv prefix where it
    // belongs.
    return assignVariable(id, script, false);
}

QScriptValue ScriptInterpreter::assignVariable(int id, const QString &text, bool format)
{
    const kiv::Variable *variable = m_courseware->variableManager()->GetById(id);
    if (!variable)
        return QScriptValue(QScriptValue::UndefinedValue);
    // Read before the program runs, since evaluate overwrites it. It is returned whether or not
    // the assignment succeeds.
    const QScriptValue previous = variableValue(id);
    const QString name = QString::fromStdString(variable->name);
    // Unformatted, a variable named score and the text 5 give kiv.score=5; and the text must then
    // already be a finished script.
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
        return QScriptValue(QScriptValue::UndefinedValue);
    return evaluate(script + QLatin1Char(';'));
}

QScriptValue ScriptInterpreter::evaluateExpression(const kiv::CompositeExpression &expression)
{
    QStringList parts;
    for (int i = 0; i < expression.GetSubCount(); ++i)
        parts << toExpressionScript(*expression.GetSubAt(i));
    const QString op = QString::fromStdString(kiv::Expression::toOperatorString(expression.op));
    QString text;
    // One part needs no operator. Several parts without one cannot be joined, so the text stays
    // empty and the result is undefined.
    if (parts.size() == 1)
        text = parts.first();
    else if (parts.size() > 1 && !op.isEmpty())
        text = parts.join(op);
    if (text.isEmpty())
        return QScriptValue(QScriptValue::UndefinedValue);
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

// An empty string means the operand has no script: its object is not found, or its property is not
// open to scripts. Otherwise a variable gives kiv.score, a layer kiv.layers.layer3.visible and a
// question kiv.exercise7.questionResult(2).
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
        // The wrapper has to exist before its property is read just below, and before pathValue or
        // pageObjects can find the element.
        defineElementObjects({ element });
        return propertyScript(
            QStringLiteral("%1.%2.%3")
                .arg(QStringLiteral("kiv.elements"), elementObjectName(*element), content),
            m_elementObjects.value(element)->property(content.toLatin1().constData()));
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
        return QStringLiteral("%1.%2.%3")
            .arg(QStringLiteral("kiv.layers"), layerObjectName(*layer), content);
    }
    default:
        return QString();
    }
}

// Joins the two sides with the operator, so kiv.score and 10 with > give kiv.score>10. With one
// side filled in, that side alone is the script; with two sides and no operator there is none.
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
    // A point decides between a double and an integer, so 1.5 becomes a double and 12 an integer.
    // Text that is neither a number nor a quoted string is kept as a string.
    if (kivqbase::script::isDigit(text)) {
        if (text.contains(QLatin1Char('.')))
            return QScriptValue(text.toDouble());
        return QScriptValue(text.toInt());
    }
    if (kivqbase::script::isString(text))
        return QScriptValue(kivqbase::script::stringValue(text));
    return QScriptValue(text);
}

// Wraps elements that have no wrapper yet. Wrappers stay until the page is dropped, and a new one
// alters the page snapshot, so the next request sends the page again.
void ScriptInterpreter::defineElementObjects(const QSet<Element *> &elements)
{
    if (!m_currentPage)
        return;
    for (Element *element : elements) {
        if (!m_elementObjects.contains(element))
            m_elementObjects.insert(element, new ScriptElement(*element, this));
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

// The object names made here and in the next two methods appear in script paths, in the snapshot's
// keys and in pathValue's comparisons, so all must use the same functions. The leading letters are
// needed because a bare number cannot follow a dot in a script.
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
    // Has no content and ends in -1, because the whole operand is looked up among those the
    // triggers watch.
    const kiv::Operand operand { kVariable, id, std::string(), -1 };
    if (m_watchedOperands.contains(operand))
        emit variableValueChanged(operand);
}

void ScriptInterpreter::onElementChanged(Element *element, int change)
{
    // The content is the name of the changed property, so that a trigger can watch one property of
    // an element.
    const kiv::Operand operand { kElement, element->id(),
                                 utility::changedElementProperty(change).toLatin1().toStdString(),
                                 -1 };
    if (m_watchedOperands.contains(operand))
        emit variableValueChanged(operand);
}

// Builds a real Error object in m_engine, so that callers can recognise the failure with
// isError().
QScriptValue ScriptInterpreter::error(const QString &message)
{
    return m_engine.globalObject()
        .property(QStringLiteral("Error"))
        .construct(QScriptValueList { QScriptValue(message) });
}

scriptprotocol::Request ScriptInterpreter::request(const QString &program)
{
    scriptprotocol::Request request;
    request.program = program;
    // m_hostGeneration is the last process known to have received a request in full. Any other
    // process has to get the variable definitions, all values and the page.
    const bool fresh = m_host.generation() != m_hostGeneration;
    if (fresh && m_kivDefined) {
        request.defineKiv = true;
        const kiv::VariableManager &variables = *m_courseware->variableManager();
        for (int i = 0; i < variables.GetCount(); ++i) {
            const kiv::Variable *variable = variables.GetAt(i);
            request.variables.append({ variable->id, QString::fromStdString(variable->name) });
        }
    }
    // A known host gets only what changed since its last successful request: with 40 variables and
    // one new value, one entry is sent.
    const QList<int> ids = fresh ? m_variableValues.keys() : m_unsentValues;
    for (int id : ids)
        request.values.append({ id, m_variableValues.value(id) });
    request.page = pageObjects();
    // Leaving a page makes the snapshot empty, which differs from the last one sent, so the host
    // is told to forget the old objects too.
    request.hasPage = fresh || request.page != m_sentPage;
    return request;
}

// Looks up a path without the host. An argument below 0 means a plain property, 0 or more a call
// with that index. Without a value it returns nullopt, and the program holding the path goes to
// the host.
std::optional<QScriptValue> ScriptInterpreter::pathValue(const QString &path, int argument) const
{
    const QStringList names = path.split(QLatin1Char('.'));
    const QString &object = names.value(1);
    const bool pageObject = object == QLatin1String("layers") || object == QLatin1String("elements")
        || (m_exerciseObject && object == exerciseObjectName(m_exerciseObject->exercise()));
    if (names.size() == 2 && !pageObject && m_variableIds.contains(object))
        return variableValue(m_variableIds.value(object));
    // When a variable bears the name of a page object, such as layers, the path is ambiguous here
    // and is left to the host.
    if (!pageObject || m_variableIds.contains(object))
        return std::nullopt;
    const QString &property = names.value(names.size() - 1);
    if (names.size() == 3 && m_exerciseObject) {
        if (property == QLatin1String("result") && argument < 0)
            return QScriptValue(m_exerciseObject->result());
        if (property == QLatin1String("questionResult") && argument >= 0)
            return QScriptValue(m_exerciseObject->questionResult(argument));
        return std::nullopt;
    }
    if (names.size() != 4)
        return std::nullopt;
    if (object == QLatin1String("layers") && property == QLatin1String("visible")) {
        for (const ScriptLayer *layer : m_layerObjects) {
            if (layerObjectName(layer->layer()) == names.at(2))
                return QScriptValue(layer->visible());
        }
    } else if (object == QLatin1String("elements") && isElementProperty(property)) {
        for (auto it = m_elementObjects.cbegin(); it != m_elementObjects.cend(); ++it) {
            if (elementObjectName(*it.key()) == names.at(2)) {
                const QVariant value = it.value()->property(property.toLatin1().constData());
                // Visible and checked stay booleans; anything else is handed over as text.
                return value.type() == QVariant::Bool ? QScriptValue(value.toBool())
                                                      : QScriptValue(value.toString());
            }
        }
    }
    return std::nullopt;
}

QScriptValue ScriptInterpreter::evaluate(const QString &program)
{
    // Comes first so that neither the player's engine nor the host is given such a program.
    if (hasUnboundedCode(program))
        return m_refusedError;
    // Conditions over values need no host: with literals and operators alone they can
    // neither run long nor reach anything.
    if (m_kivDefined) {
        const auto resolve
            = [this](const QString &path, int argument) { return pathValue(path, argument); };
        // So are assignments of such a condition to a variable, the commonest action.
        static const QRegularExpression s_assignment(
            QStringLiteral("\\A\\s*kiv\\.([A-Za-z_$][\\w$]*)\\s*=(?!=)(.*?);?\\s*\\z"),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch assignment = s_assignment.match(program);
        const QString target = assignment.captured(1);
        // The target must be a known variable that pathValue can resolve, which leaves out one
        // that shares its name with a page object.
        if (assignment.hasMatch() && m_variableIds.contains(target)
            && pathValue(QStringLiteral("kiv.") + target, -1)) {
            const std::optional<QString> inert
                = inertexpression::substitute(assignment.captured(2), resolve, kInertChars, true);
            if (inert) {
                const QScriptValue value = unbound(m_engine.evaluate(*inert, QString(), 1));
                // An exception left in the engine would still be pending at the next evaluation.
                m_engine.clearExceptions();
                // A right side that fails leaves the variable as it was, and the caller gets the
                // error.
                if (!value.isError())
                    setVariableValue(m_variableIds.value(target), value);
                return value;
            }
        }
        const std::optional<QString> inert
            = inertexpression::substitute(program, resolve, kInertChars);
        if (inert) {
            const QScriptValue value = unbound(m_engine.evaluate(*inert, QString(), 1));
            m_engine.clearExceptions();
            return value;
        }
    }
    const scriptprotocol::Request sent = request(program);
    // Taken before the run, because a failing run replaces the process and changes the generation.
    const quint64 generation = m_host.generation();
    const scriptprotocol::Reply reply = m_host.run(sent);
    // A host that failed took the courseware's state with it; the next one gets it whole.
    if (m_host.generation() == generation) {
        // Recorded only once the same process has answered. After a failure the unsent ids and the
        // old generation remain, so the next request counts as fresh.
        m_hostGeneration = generation;
        m_unsentValues.clear();
        m_sentPage = sent.page;
    }
    for (const QString &refusal : reply.refusals)
        kivqbase::logStream(3) << refusal;
    // Triggers that the writes set off run after the program, each evaluation in its turn,
    // once all its values are in place: a later write stored after them would undo what they
    // changed with a value the program computed before.
    for (const scriptprotocol::Assignment &write : reply.writes)
        m_variableValues.insert(write.first, write.second);
    for (const scriptprotocol::Assignment &write : reply.writes)
        onVariableValueChanged(write.first);
    // Writes contained in the reply have been applied by now, even if it reports a failure.
    return reply.failed ? error(reply.message) : reply.result;
}

} // namespace kivqplayer
