#pragma once

class TiXmlElement;

namespace kiv {
class CompositeExpression;
struct Expression;
struct Operand;
} // namespace kiv

namespace kivparser {

// Sets the operator and appends one sub-expression per "expression" child.
void DeserializeCompositeExpression(const TiXmlElement *element,
                                    kiv::CompositeExpression &composite);
// The operator and the operands of the first two child elements.
void DeserializeExpression(const TiXmlElement *element, kiv::Expression &expression);
// Fills the fields that the tag names; a tag of no operand kind leaves the operand unchanged.
void DeserializeOperand(const TiXmlElement *element, kiv::Operand &operand);

// The editor's operand form: "target", "id", "content" and "extra" whatever the kind; it is also
// how "operand" elements read, and the form of an assignment's "lvalue" and "rvalue".
void DeserializeOperandForm(const TiXmlElement *element, kiv::Operand &operand);
void SerializeOperandForm(const kiv::Operand &operand, TiXmlElement *element);
// A composite whose operands are written in the editor's form.
void SerializeEditorCompositeExpression(const kiv::CompositeExpression &composite,
                                        TiXmlElement *element);

namespace player {

void SerializeCompositeExpression(const kiv::CompositeExpression &composite, TiXmlElement *element);
void SerializeExpression(const kiv::Expression &expression, TiXmlElement *element);
// Appends the operand's element at position 1 or 2, or nothing for a kind without one.
void SerializeOperand(int position, const kiv::Operand &operand, TiXmlElement *parent);

} // namespace player
} // namespace kivparser
