/*
 * Converts composite expressions, their subexpressions and the operands of these to and from XML.
 * There is one reader for both dialects: the tag of an operand decides its form. The writers
 * differ: the player's names the tag after the operand's target, while the editor's writes a plain
 * "operand" with all four fields. The player's form is the narrower one, as several targets share
 * a tag and come back as one.
 */
#include "expressionxml.h"

#include "dialect_p.h"
#include "xmlbuild_p.h"
#include "xmlutility.h"

#include "model/compositeexpression.h"
#include "model/expression.h"

#include <tinyxml.h>

#include <string>

namespace kivparser {

namespace {

using X = XmlUtility;

kiv::Expression::Operator OperatorAttr(const TiXmlElement *element)
{
    return kiv::Expression::toOperator(X::GetAttrChar(element, "op"));
}

// Writes the composite's operator and one "expression" child for each subexpression, numbered from
// 1. The numbers are not read back: DeserializeCompositeExpression relies on document order.
void SerializeComposite(const kiv::CompositeExpression &composite, TiXmlElement *element,
                        Dialect dialect)
{
    element->SetAttribute("op", kiv::Expression::toOperatorString(composite.op));
    for (int i = 0; i < composite.GetSubCount(); ++i) {
        TiXmlElement *child = AppendElement(element, "expression");
        child->SetAttribute("index", i + 1);
        const kiv::Expression &expression = *composite.GetSubAt(i);
        if (dialect == Dialect::Player) {
            player::SerializeExpression(expression, child);
            continue;
        }
        child->SetAttribute("op", kiv::Expression::toOperatorString(expression.op));
        int position = 0;
        // Left must come first, since the reader takes the first child as the left operand. Both
        // are written whatever their target, as index 1 and 2.
        for (const kiv::Operand *operand : { &expression.left, &expression.right }) {
            TiXmlElement *operandXml = AppendElement(child, "operand");
            operandXml->SetAttribute("index", ++position);
            SerializeOperandForm(*operand, operandXml);
        }
    }
}

} // namespace

// Subexpressions are added to those the composite already holds, so pass an empty one to get just
// what the XML contains.
void DeserializeCompositeExpression(const TiXmlElement *element,
                                    kiv::CompositeExpression &composite)
{
    composite.op = OperatorAttr(element);
    for (const TiXmlElement *child = element->FirstChildElement("expression"); child;
         child = child->NextSiblingElement("expression")) {
        // A new object for each child keeps operands from carrying over when the next child has
        // fewer of them.
        kiv::Expression expression;
        DeserializeExpression(child, expression);
        composite.AddSub(expression);
    }
}

// The first two child elements become left and right by position alone. With no children only the
// operator changes, and with one child the right operand keeps its earlier value.
void DeserializeExpression(const TiXmlElement *element, kiv::Expression &expression)
{
    expression.op = OperatorAttr(element);
    const TiXmlElement *left = element->FirstChildElement();
    if (!left)
        return;
    // Reset first, because DeserializeOperand sets only the fields its tag carries; a
    // "valueOperand", for instance, would leave an old id in place.
    expression.left = kiv::Operand();
    DeserializeOperand(left, expression.left);
    if (const TiXmlElement *right = left->NextSiblingElement()) {
        expression.right = kiv::Operand();
        DeserializeOperand(right, expression.right);
    }
}

// Turns the tag back into the target number that SerializeOperand started from, or into 2 for the
// value targets that share a tag. An unknown tag leaves the operand untouched.
void DeserializeOperand(const TiXmlElement *element, kiv::Operand &operand)
{
    const std::string tag = element->ValueStr();
    if (tag == "variableOperand") {
        operand.target = 0;
        operand.id = X::GetAttrInt(element, "id", 0);
    } else if (tag == "valueOperand") {
        operand.target = 2;
        operand.content = X::GetAttrChar(element, "value");
    } else if (tag == "questionOperand") {
        // The exercise's id goes into the general id field and the question's index into extra,
        // the one use of extra among the named tags.
        operand.target = 4;
        operand.id = X::GetAttrInt(element, "exerciseId", 0);
        operand.content = X::GetAttrChar(element, "property");
        operand.extra = X::GetAttrInt(element, "questionIndex", 0);
    } else if (tag == "operand") {
        DeserializeOperandForm(element, operand);
    } else {
        static const struct
        {
            const char *tag;
            int kind;
        } s_propertyOperands[]
            = { { "elementOperand", 1 }, { "exerciseOperand", 3 }, { "layerOperand", 20 } };
        // These three tags differ only in the target number, so a table replaces three equal
        // branches. The tags are distinct, so at most one entry matches.
        for (const auto &entry : s_propertyOperands) {
            if (tag == entry.tag) {
                operand.target = entry.kind;
                operand.id = X::GetAttrInt(element, "id", 0);
                operand.content = X::GetAttrChar(element, "property");
            }
        }
    }
}

// Sets all four fields, with 0 for missing numbers, so nothing of the operand's earlier content
// remains.
void DeserializeOperandForm(const TiXmlElement *element, kiv::Operand &operand)
{
    operand.target = X::GetAttrInt(element, "target", 0);
    operand.id = X::GetAttrInt(element, "id", 0);
    operand.content = X::GetAttrChar(element, "content");
    operand.extra = X::GetAttrInt(element, "extra", 0);
}

// The target is stored as its number, so 5 to 8 survive a save and load here, while the player's
// form turns them into 2.
void SerializeOperandForm(const kiv::Operand &operand, TiXmlElement *element)
{
    element->SetAttribute("target", operand.target);
    element->SetAttribute("id", operand.id);
    element->SetAttribute("content", operand.content);
    element->SetAttribute("extra", operand.extra);
}

void SerializeEditorCompositeExpression(const kiv::CompositeExpression &composite,
                                        TiXmlElement *element)
{
    SerializeComposite(composite, element, Dialect::Editor);
}

namespace player {

void SerializeCompositeExpression(const kiv::CompositeExpression &composite, TiXmlElement *element)
{
    SerializeComposite(composite, element, Dialect::Player);
}

void SerializeExpression(const kiv::Expression &expression, TiXmlElement *element)
{
    element->SetAttribute("op", kiv::Expression::toOperatorString(expression.op));
    SerializeOperand(1, expression.left, element);
    SerializeOperand(2, expression.right, element);
}

void SerializeOperand(int position, const kiv::Operand &operand, TiXmlElement *parent)
{
    // Built as a local element because InsertEndChild adds a copy of it. The parent is therefore
    // untouched when the target has no form and the default branch returns.
    TiXmlElement child("");
    switch (operand.target) {
    case 0:
        child.SetValue("variableOperand");
        child.SetAttribute("index", position);
        child.SetAttribute("id", operand.id);
        break;
    case 1:
    case 20:
        child.SetValue(operand.target == 1 ? "elementOperand" : "layerOperand");
        child.SetAttribute("index", position);
        child.SetAttribute("id", operand.id);
        child.SetAttribute("property", operand.content);
        break;
    // These targets share one form, so an operand of target 5 or 6 is read back with target 2.
    case 2:
    case 5:
    case 6:
        child.SetValue("valueOperand");
        child.SetAttribute("index", position);
        child.SetAttribute("value", operand.content);
        break;
    // The quotes become part of the value: content abc is written as "abc" with its quotes.
    // DeserializeOperand does not strip them, so they end up in the content of an operand with
    // target 2.
    case 7:
    case 8:
        child.SetValue("valueOperand");
        child.SetAttribute("index", position);
        child.SetAttribute("value", '"' + operand.content + '"');
        break;
    case 3:
        child.SetValue("exerciseOperand");
        child.SetAttribute("id", operand.id);
        child.SetAttribute("index", position);
        child.SetAttribute("property", operand.content);
        break;
    case 4:
        child.SetValue("questionOperand");
        child.SetAttribute("exerciseId", operand.id);
        child.SetAttribute("index", position);
        child.SetAttribute("property", operand.content);
        child.SetAttribute("questionIndex", operand.extra);
        break;
    default:
        return;
    }
    parent->InsertEndChild(child);
}

} // namespace player
} // namespace kivparser
