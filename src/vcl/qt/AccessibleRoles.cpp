#include "vcl/qt/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

const char kRoleProperty[] = "shadixAccessibleRole";

// Qt asks every installed factory before its own, for each object it
// describes; ours answers only for widgets given a role here.
QAccessibleInterface* DescribeWithRole(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  const QVariant role = widget->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  static const bool installed = (QAccessible::installFactory(DescribeWithRole), true);
  (void)installed;
  widget->setProperty(kRoleProperty, int(role));
}
