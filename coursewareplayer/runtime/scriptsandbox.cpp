/*
 * Runs courseware programs one request at a time in an engine that keeps its variables between
 * requests. run() first brings "kiv", the variable values and the page objects up to date, then
 * evaluates the program under the watchdog. Reads and writes of variables come back through
 * access(), which stores accepted values and records changes in the reply that m_reply points to
 * during the run. Results and written values pass through plainValue(), so objects leave only as
 * bounded text.
 */
#include "scriptsandbox.h"

#include "scriptwatchdog_p.h"

#include <QScriptContext>
#include <QVariantList>

#include <utility>

namespace kivqplayer {

namespace {

// Longer messages of thrown values are cut; the player shows none of them.
constexpr int kMessageChars = 500;
// Each write sets off the triggers that watch it, in the player: accessors that call each
// other could write without end.
constexpr int kWrites = 1000;

// One function serves as getter and setter for every variable; the id kept on the function object
// tells which one is meant.
QScriptValue variableAccess(QScriptContext *context, QScriptEngine *, void *data)
{
    return static_cast<ScriptSandbox *>(data)->access(
        context->callee().property(QStringLiteral("id")).toInt32(), context);
}

// An index below zero or past the last answer gives false. With answers true and false,
// questionResult(0) is true and questionResult(5) is false. A missing argument converts to 0 and
// so reads the first answer.
QScriptValue questionResult(QScriptContext *context, QScriptEngine *)
{
    const QScriptValue answers = context->callee().property(QStringLiteral("answers"));
    const qint32 index = context->argument(0).toInt32();
    return QScriptValue(index >= 0 && answers.property(quint32(index)).toBool());
}

// What a courseware has no use for: the compilers (eval, Function and the constructor chain
// that reaches Function), the host's printing, collecting and version, and the accessor
// functions that make functions out of plain objects.
void removeReach(QScriptEngine &engine)
{
    QScriptValue global = engine.globalObject();
    // Setting an invalid value removes a property. The constructor link has to go first, because
    // it is reached through the global Function that the loop below removes.
    global.property(QStringLiteral("Function"))
        .property(QStringLiteral("prototype"))
        .setProperty(QStringLiteral("constructor"), QScriptValue());
    for (const char *name : { "Function", "eval", "print", "gc", "version" })
        global.setProperty(QString::fromLatin1(name), QScriptValue());
    QScriptValue object
        = global.property(QStringLiteral("Object")).property(QStringLiteral("prototype"));
    for (const char *name :
         { "__defineGetter__", "__defineSetter__", "__lookupGetter__", "__lookupSetter__" })
        object.setProperty(QString::fromLatin1(name), QScriptValue());
}

// For properties that scripts may read but neither overwrite nor delete.
constexpr QScriptValue::PropertyFlags kFixed = QScriptValue::ReadOnly | QScriptValue::Undeletable;

} // namespace

ScriptSandbox::ScriptSandbox(const Bounds &bounds)
    : m_bounds(bounds)
    , m_watchdog(std::make_unique<ScriptWatchdog>(&m_engine, bounds.evaluationMs))
{
    removeReach(m_engine);
    m_engine.setAgent(m_watchdog.get());
    // Made once, while the watchdog is still unarmed, and handed to it for each evaluation.
    m_timeoutError = m_engine.evaluate(QStringLiteral("new Error(\"The script ran too long.\")"));
}

ScriptSandbox::~ScriptSandbox()
{
    // The watchdog is declared after the engine and so destroyed before it; the engine must let go
    // of its agent first.
    m_engine.setAgent(nullptr);
}

// The order matters: definePage() does nothing until "kiv" exists, and the program must see the
// player's latest values. Those go straight into m_values, so they are not reported back as
// writes.
scriptprotocol::Reply ScriptSandbox::run(const scriptprotocol::Request &request)
{
    scriptprotocol::Reply reply;
    m_reply = &reply;
    if (request.defineKiv)
        defineKiv(request.variables);
    for (const scriptprotocol::Assignment &value : request.values)
        m_values.insert(value.first, value.second);
    if (request.hasPage)
        definePage(request.page);
    reply.result = QScriptValue(QScriptValue::UndefinedValue);
    // A request without a program only updates the state and answers undefined.
    if (!request.program.isEmpty()) {
        m_watchdog->arm(m_timeoutError);
        const QScriptValue result = m_engine.evaluate(request.program, QString(), 1);
        QString refusal;
        // An aborted evaluation returns the watchdog's error without necessarily leaving an
        // exception, so the result is tested too. A program that merely yields an Error object
        // counts as failed as well.
        if (m_engine.hasUncaughtException() || result.isError()) {
            reply.failed = true;
            m_engine.clearExceptions();
            reply.message = plainValue(result, &refusal).toString().left(kMessageChars);
        } else {
            reply.result = plainValue(result, &refusal);
            if (!reply.result.isValid()) {
                reply.failed = true;
                reply.message = QStringLiteral("The value was refused.");
                reply.refusals.append(
                    QStringLiteral("The script's result was refused: %1.").arg(refusal));
            }
        }
        // Disarmed only after the result is converted, because an object's toString() can run the
        // courseware's code too.
        m_watchdog->disarm();
        m_engine.clearExceptions();
    }
    // The reply is a local variable, so the pointer must not outlive this call.
    m_reply = nullptr;
    return reply;
}

// A setter call arrives with one argument, a getter call with none. Both return the value then
// stored, or undefined when there is none.
QScriptValue ScriptSandbox::access(int id, QScriptContext *context)
{
    if (context->argumentCount() == 1) {
        QString refusal;
        const QScriptValue value = plainValue(context->argument(0), &refusal);
        if (!value.isValid()) {
            if (m_reply)
                m_reply->refusals.append(
                    QStringLiteral("The value for the variable %1 was refused: %2.")
                        .arg(id)
                        .arg(refusal));
            // The throw stops the program at the assignment unless it catches the error; the
            // stored value stays as it was.
            return context->throwError(QScriptContext::RangeError,
                                       QStringLiteral("The value was refused."));
        }
        const QScriptValue stored = m_values.value(id, QScriptValue(QScriptValue::UndefinedValue));
        // A write that changes nothing is not recorded and does not count towards the limit. The
        // first 1000 changes pass, and the next one throws.
        if (stored.toVariant() != value.toVariant()) {
            if (m_reply && m_reply->writes.size() >= kWrites)
                return context->throwError(QScriptContext::RangeError,
                                           QStringLiteral("The script wrote too often."));
            m_values.insert(id, value);
            if (m_reply)
                m_reply->writes.append({ id, value });
        }
    }
    return m_values.value(id, QScriptValue(QScriptValue::UndefinedValue));
}

void ScriptSandbox::defineKiv(const QList<QPair<int, QString>> &variables)
{
    m_kiv = m_engine.newObject();
    for (const auto &variable : variables) {
        QScriptValue function = m_engine.newFunction(variableAccess, this);
        function.setProperty(QStringLiteral("id"), variable.first, QScriptValue::ReadOnly);
        // The same function is installed for both directions, so reading or assigning a variable
        // under "kiv" ends in access().
        m_kiv.setProperty(variable.second, function,
                          QScriptValue::PropertyGetter | QScriptValue::PropertySetter);
    }
    m_engine.globalObject().setProperty(QStringLiteral("kiv"), m_kiv);
}

void ScriptSandbox::definePage(const QVariantMap &page)
{
    if (!m_kiv.isObject())
        return;
    const QScriptValue undefined = m_engine.undefinedValue();
    // The old page's objects are withdrawn first, so that a program cannot read a page that is no
    // longer shown.
    for (const QString &name : { QStringLiteral("layers"), QStringLiteral("elements") })
        m_kiv.setProperty(name, undefined);
    // Exercises sit directly under "kiv" by their own names, so the names are remembered to be
    // withdrawn when the next page comes. The exchange leaves the list empty for the new ones.
    for (const QString &name : std::exchange(m_exerciseNames, {}))
        m_kiv.setProperty(name, undefined);
    const QVariantMap exercises = page.value(QStringLiteral("exercises")).toMap();
    for (auto it = exercises.cbegin(); it != exercises.cend(); ++it) {
        const QVariantMap exercise = it.value().toMap();
        m_exerciseNames.append(it.key());
        QScriptValue object = m_engine.newObject();
        object.setProperty(QStringLiteral("result"),
                           exercise.value(QStringLiteral("result")).toBool(), kFixed);
        QScriptValue function = m_engine.newFunction(questionResult);
        function.setProperty(
            QStringLiteral("answers"),
            m_engine.toScriptValue(exercise.value(QStringLiteral("questions")).toList()), kFixed);
        object.setProperty(QStringLiteral("questionResult"), function, kFixed);
        m_kiv.setProperty(it.key(), object);
    }
    // A page without layers gets its exercises only; "layers" and "elements" then stay undefined.
    if (!page.contains(QStringLiteral("layers")))
        return;
    QScriptValue layers = m_engine.newObject();
    const QVariantMap layerMap = page.value(QStringLiteral("layers")).toMap();
    for (auto it = layerMap.cbegin(); it != layerMap.cend(); ++it) {
        QScriptValue layer = m_engine.newObject();
        layer.setProperty(QStringLiteral("visible"), it.value().toBool(), kFixed);
        layers.setProperty(it.key(), layer);
    }
    m_kiv.setProperty(QStringLiteral("layers"), layers);
    QScriptValue elements = m_engine.newObject();
    const QVariantMap elementMap = page.value(QStringLiteral("elements")).toMap();
    for (auto it = elementMap.cbegin(); it != elementMap.cend(); ++it) {
        QScriptValue element = m_engine.newObject();
        const QVariantMap properties = it.value().toMap();
        for (auto p = properties.cbegin(); p != properties.cend(); ++p)
            element.setProperty(p.key(), m_engine.toScriptValue(p.value()), kFixed);
        elements.setProperty(it.key(), element, QScriptValue::ReadOnly);
    }
    m_kiv.setProperty(QStringLiteral("elements"), elements);
}

// The text length is tested before isPlain(), which would let a string of any size through. Plain
// values keep their kind, a function is refused, and other objects become text.
QScriptValue ScriptSandbox::plainValue(const QScriptValue &value, QString *refusal)
{
    if (value.isString() && value.toString().size() > m_bounds.valueChars) {
        *refusal = QStringLiteral("a text longer than %1 characters").arg(m_bounds.valueChars);
        return QScriptValue();
    }
    if (scriptprotocol::isPlain(value))
        return value;
    if (value.isFunction()) {
        *refusal = QStringLiteral("a function");
        return QScriptValue();
    }
    QString text;
    if (!appendText(value, 0, text, refusal))
        return QScriptValue();
    // Code that a conversion ran and the watchdog stopped leaves a text that means nothing.
    if (m_watchdog->fired()) {
        *refusal = QStringLiteral("a value whose text ran too long");
        return QScriptValue();
    }
    return QScriptValue(text);
}

// An array's text as joining it with commas gives, walked here with the bounds checked at
// every item; other objects give their own text, which runs under the watchdog.
bool ScriptSandbox::appendText(const QScriptValue &value, int depth, QString &text,
                               QString *refusal)
{
    if (value.isArray()) {
        // Arrays are at depths 0 to 63 under the default bound of 64, so the 65th nested level is
        // refused. This also ends the walk of an array that contains itself.
        if (depth >= m_bounds.valueDepth) {
            *refusal = QStringLiteral("arrays nested deeper than %1").arg(m_bounds.valueDepth);
            return false;
        }
        const quint32 length = value.property(QStringLiteral("length")).toUInt32();
        // A length can be huge without any items behind it, so it is checked before the loop
        // starts.
        if (length > quint32(m_bounds.valueChars)) {
            *refusal = QStringLiteral("an array of %1 items").arg(length);
            return false;
        }
        for (quint32 i = 0; i < length; ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            const QScriptValue item = value.property(i);
            // Undefined and null items add nothing but keep their comma: [1,[2,3],null] becomes
            // "1,2,3,".
            if (!item.isUndefined() && !item.isNull()
                && !appendText(item, depth + 1, text, refusal))
                return false;
            // Leaves the loop as soon as the text is too long; the check after it gives the
            // refusal.
            if (text.size() > m_bounds.valueChars)
                break;
        }
    } else {
        text += value.toString();
        // An object's own toString() may throw. The exception is cleared here and turned into a
        // refusal.
        if (m_engine.hasUncaughtException()) {
            m_engine.clearExceptions();
            *refusal = QStringLiteral("a value whose text failed");
            return false;
        }
    }
    if (text.size() > m_bounds.valueChars) {
        *refusal = QStringLiteral("a text longer than %1 characters").arg(m_bounds.valueChars);
        return false;
    }
    return true;
}

} // namespace kivqplayer
