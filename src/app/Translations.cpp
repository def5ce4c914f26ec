#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Loads the first of the desktop's languages that has a translation;
// English needs none.
void Install(const QString& name, const QString& folder) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(), name, QStringLiteral("_"), folder))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace

void LoadTranslations() {
  if (!QCoreApplication::instance()) return;
  Install(QStringLiteral("qt"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  Install(QStringLiteral("shadix"), QStringLiteral(":/i18n"));
}
