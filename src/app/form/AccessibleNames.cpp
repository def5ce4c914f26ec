#include "app/form/AccessibleNames.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

#include "app/form/Unit1.h"

namespace {

// Qt on Linux names a combo box by the entry it shows and takes what it is
// for from the label that has it as buddy, as a screen reader announces
// it: so each colour box gets a label of its own, never shown.
void Label(QWidget* box, const QString& text) {
  box->setAccessibleName(text);
  auto* label = new QLabel(text, box->parentWidget());
  label->setObjectName(box->objectName() + QStringLiteral("Label"));
  label->setBuddy(box);
  label->hide();
}

}  // namespace

void NameForAssistiveTools(TForm1* form) {
  Label(form->ColorBox1->Handle(), QCoreApplication::translate("TForm1", "Start colour"));
  Label(form->ColorBox2->Handle(), QCoreApplication::translate("TForm1", "End colour"));
}
