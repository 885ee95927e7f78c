/*
 * Fills the learned and the not-learned group of a summary element with pictures, texts and a
 * restudy button, then positions them for one of the two cases. The constructor builds a table for
 * each group that exists and fixes the horizontal centring that does not depend on the accuracy.
 * dispose() works on those tables later: it picks one by the learner's result, sets the vertical
 * positions and switches the accuracy row. Both halves rely on the same slot order, so a slot has
 * to be filled in build() before a dispose method reads it.
 */
#include "summarycontrolelement.h"

#include "layer.h"
#include "page.h"

#include "model/clickcondition.h"
#include "model/elementgroup.h"
#include "model/elementpic.h"
#include "model/elementsummarycontrol.h"
#include "model/elementtext.h"
#include "model/propertylayout.h"
#include "model/restudytriggeraction.h"
#include "model/trigger.h"
#include "model/triggercase.h"
#include "model/triggerlist.h"

namespace kivqplayer {

namespace {

// Positions in a group's table.
enum Slot { Picture, LabelOrLine, Value, Credits, Button, ButtonLabel };

// Resource ids handed to SetResId. The two state pictures differ in width, 386 and 450, so build()
// centres each with its own number.
const char kLearnedPicture[] = "e241e43b51881a3e32df686d1605e1e4";
const char kNotLearnedPicture[] = "bcc487902bb8c7c67f4361af1bde34e9";
const char kButtonPicture[] = "753dde0422a98925cdb65549a81e0793";

struct Texts
{
    QString restudy;
    QString accuracyLabel;
    QString accuracyValue;
    QString credits;
    QString encouragement;
};

Texts makeTexts()
{
    const QString font = QStringLiteral("<p><span style=\" font-family:'Source Han Sans CN "
                                        "Regular';font-size:25px; color:#333333;\">");
    Texts texts;
    texts.restudy
        = QStringLiteral("<p align=\"center\"><span style=\" font-family:'Source Han Sans "
                         "CN Regular';font-size:25px; color:#333333;\">%1</span></p>")
              .arg(QStringLiteral("重新学习"));
    texts.accuracyLabel
        = (font + QStringLiteral("%1</span></p>")).arg(QStringLiteral("本次习题正确率"));
    // {accuracy} is not a mark that arg() knows, so it stays in the html as literal text.
    texts.accuracyValue = QStringLiteral(
        "<p><span style=\" font-family:'Source Han Sans CN Regular';font-size:25px; "
        "color:#49b848;\">{accuracy}</span></p>");
    texts.credits = (font
                     + QStringLiteral("%1 </span><span style=\" font-size:25px; "
                                      "color:#49b848;\">10</span></p>"))
                        .arg(QStringLiteral("本课得学分"));
    // The angle brackets are written as entities, because an html reader would take the face
    // between them for a tag.
    texts.encouragement = (font + QStringLiteral("%1&lt;%2&gt;%3</span></p>"))
                              .arg(QStringLiteral("不能偷懒哦"), QStringLiteral("(－︿－)"),
                                   QStringLiteral("  认真学，才最快~  继续加油吧!"));
    return texts;
}

kiv::Element *picture(kiv::ElementGroup *group, int id, const char *resource, int width, int height)
{
    auto *element = new kiv::ElementPic(id, group);
    element->SetResId(resource);
    element->GetLayout()->width = width;
    element->GetLayout()->height = height;
    element->index = group->index;
    return element;
}

kiv::Element *text(kiv::ElementGroup *group, int id, const QString &html, int width, int height)
{
    auto *element = new kiv::ElementText(id, group);
    element->content = html.toStdString();
    // Both fields get the same html, so the element carries one text whichever of them is read.
    element->playerContent = element->content;
    element->SetTextArea(false);
    element->GetLayout()->width = width;
    element->GetLayout()->height = height;
    element->index = group->index;
    return element;
}

// The click condition refers to the element by id, so the id must be final before this runs. The
// buttons and their labels have different ids in the two groups (8004 and 8003 against 8008 and
// 8007), which keeps their conditions apart.
void addRestudyTrigger(kiv::Element *element)
{
    kiv::Trigger trigger;
    trigger.SetEventCondition(kiv::ClickCondition(element->id, false));
    trigger.AppendCase("case1")->AppendAction(new kiv::RestudyTriggerAction);
    element->GetTriggerList().Append(trigger);
}

// Returns a reference into the element's own layout, so an assignment through it moves the
// element.
kiv::PropertyLayout &layout(kiv::Element *element)
{
    return *element->GetLayout();
}

} // namespace

SummaryControlElement::SummaryControlElement(kiv::Element *core, Element *parent, Layer *layer)
    : Element(core, parent, layer)
{
    // For any other kind of core element both tables stay null, and dispose() then does nothing.
    auto *summary = dynamic_cast<kiv::ElementSummaryControl *>(core);
    if (!summary)
        return;
    if (summary->GetLearnedGroup())
        m_learned = build(summary->GetLearnedGroup(), true);
    if (summary->GetUnlearnedGroup())
        m_notLearned = build(summary->GetUnlearnedGroup(), false);
}

SummaryControlElement::Built SummaryControlElement::build(kiv::ElementGroup *group, bool learned)
{
    // This has to come before the new elements are made, so that it hides just what the group
    // already held.
    for (int i = 0; i < group->GetChildCount(); ++i)
        group->GetChildAt(i)->visible = false;
    const Texts texts = makeTexts();
    const int width = page() ? page()->width() : 0;
    Built built {};
    if (learned) {
        built[Picture] = picture(group, 8000, kLearnedPicture, 386, 277);
        layout(built[Picture]).x = (width - 386) / 2;
        built[LabelOrLine] = text(group, 8001, texts.accuracyLabel, 191, 53);
        built[Value] = text(group, 8002, texts.accuracyValue, 81, 53);
        built[Credits] = text(group, 8005, texts.credits, 182, 53);
        built[Button] = picture(group, 8004, kButtonPicture, 168, 65);
        built[ButtonLabel] = text(group, 8003, texts.restudy, 116, 53);
    } else {
        built[Picture] = picture(group, 8000, kNotLearnedPicture, 450, 277);
        layout(built[Picture]).x = (width - 450) / 2;
        // In this table the Credits slot holds the encouragement text, not credits. Its width of
        // 594 is used again for the centring below, so the two numbers must change together.
        built[Credits] = text(group, 8006, texts.encouragement, 594, 53);
        layout(built[Credits]).x = (width - 594) / 2;
        built[Credits]->index = group->index + 1;
        built[LabelOrLine] = text(group, 8001, texts.accuracyLabel, 191, 53);
        built[Value] = text(group, 8002, texts.accuracyValue, 81, 53);
        built[Button] = picture(group, 8008, kButtonPicture, 168, 65);
        built[ButtonLabel] = text(group, 8007, texts.restudy, 116, 53);
    }
    // On a page 1280 wide the button spans 556 to 724 and its label 582 to 698. The label lies
    // within the button, so both get the restudy trigger and a click on either one works.
    layout(built[Button]).x = (width - 168) / 2;
    layout(built[ButtonLabel]).x = (width - 116) / 2;
    for (kiv::Element *element : { built[Button], built[ButtonLabel] }) {
        // The trigger is attached first, so the runtime element is created from a core element
        // that already has it.
        addRestudyTrigger(element);
        addChild(Layer::createElement(element, this, layer()));
    }
    return built;
}

// A null Picture slot means that the group was absent and its table was never built; the call then
// leaves everything as it is. The accuracy row needs both finished widgets and the summary's own
// setting.
void SummaryControlElement::dispose(bool learned, bool allWidgetsDone)
{
    const auto *summary = dynamic_cast<const kiv::ElementSummaryControl *>(coreElement);
    const bool accuracy = allWidgetsDone && summary && summary->IsAccuracyVisible();
    if (learned && m_learned[Picture])
        disposeLearned(accuracy);
    else if (!learned && m_notLearned[Picture])
        disposeNotLearned(accuracy);
}

void SummaryControlElement::disposeLearned(bool accuracy)
{
    const Built &b = m_learned;
    const int width = page()->width();
    const int height = page()->height();
    const auto h = [&b](int slot) { return layout(b[slot]).height; };
    const auto w = [&b](int slot) { return layout(b[slot]).width; };
    // With accuracy the total is 277 + 65 + 20 + 53 + 12 = 427. On a page 720 high the picture
    // then starts at 146, the text row at 435 and the button at 508.
    int total = h(Picture) + h(Button) + 20;
    if (accuracy)
        total += h(LabelOrLine) + 12;
    int y = (height - total) / 2;
    layout(b[Picture]).y = y;
    y += h(Picture) + 12;
    b[LabelOrLine]->visible = accuracy;
    b[Value]->visible = accuracy;
    if (accuracy) {
        // The three texts share one centred row. On a page 1280 wide x is (1280 - 2 - 191 - 81 -
        // 182) / 2 = 412, the value starts at 595 and the credits at 686, ending at 868 with 412
        // left on the right.
        const int x = (width - 2 - w(LabelOrLine) - w(Value) - w(Credits)) / 2;
        layout(b[LabelOrLine]).x = x;
        layout(b[LabelOrLine]).y = y;
        layout(b[Value]).x = x + w(LabelOrLine) - 8;
        layout(b[Value]).y = y;
        layout(b[Credits]).x = x + w(LabelOrLine) + w(Value) + 2;
    } else {
        layout(b[Credits]).x = (width - w(Credits)) / 2;
    }
    layout(b[Credits]).y = y;
    const int buttonY = y + h(Credits) + 20;
    layout(b[Button]).y = buttonY;
    // Centres the label on the button's height: (65 - 53) / 2 puts it 6 below the button's top.
    layout(b[ButtonLabel]).y = buttonY + (h(Button) - h(ButtonLabel)) / 2;
}

void SummaryControlElement::disposeNotLearned(bool accuracy)
{
    const Built &b = m_notLearned;
    const int width = page()->width();
    const int height = page()->height();
    const auto h = [&b](int slot) { return layout(b[slot]).height; };
    const auto w = [&b](int slot) { return layout(b[slot]).width; };
    // The 40 covers the gap of 20 under the picture and the gap of 20 above the button. The sum is
    // 435, so on a page 720 high the picture starts at 142, the encouragement at 439 and the
    // button at 512.
    int total = h(Picture) + h(Button) + h(Credits) + 40;
    if (accuracy)
        total += h(LabelOrLine) + 4;
    int y = (height - total) / 2;
    layout(b[Picture]).y = y;
    y += h(Picture) + 20;
    layout(b[Credits]).y = y;
    y += h(Credits);
    b[LabelOrLine]->visible = accuracy;
    b[Value]->visible = accuracy;
    if (accuracy) {
        // The value overlaps the label's box by 8, so the pair is 191 + 81 - 8 = 264 wide; adding
        // 8 here keeps it centred, at 508 on a page 1280 wide.
        const int x = (width + 8 - w(LabelOrLine) - w(Value)) / 2;
        // This gap and the row height below it match the extra amount in the total; changing one
        // without the other moves the block off centre.
        y += 4;
        layout(b[LabelOrLine]).x = x;
        layout(b[LabelOrLine]).y = y;
        layout(b[Value]).x = x + w(LabelOrLine) - 8;
        layout(b[Value]).y = y;
        y += h(LabelOrLine);
    }
    const int buttonY = y + 20;
    layout(b[Button]).y = buttonY;
    layout(b[ButtonLabel]).y = buttonY + (h(Button) - h(ButtonLabel)) / 2;
}

} // namespace kivqplayer
