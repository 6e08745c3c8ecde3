#include "workbench/window/mod_common_dialog.h"

#include <QFileDialog>

namespace vireon::modCommonDialog {

std::string ConvertFilter(std::string_view filter) {
  std::string converted(filter);
  if (converted.empty() || converted.back() != '|') converted += '|';
  for (char& c : converted) {
    if (c == '|') c = '\0';
  }
  return converted;
}

QStringList NameFilters(const QString& filter) {
  const std::string converted = ConvertFilter(filter.toStdString());
  QStringList parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < converted.size(); ++i) {
    if (converted[i] != '\0') continue;
    parts.append(QString::fromStdString(converted.substr(start, i - start)));
    start = i + 1;
  }
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // Classic filters separate the patterns of one choice by ";", Qt's by blanks.
    const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
  }
  return filters;
}

QString AskOpenFileName(QWidget* owner, const QString& filter, const QString& title, const QString& initialFolder,
                        std::int32_t flags) {
  QFileDialog dialog(owner, title, initialFolder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode((flags & kFileMustExist) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(NameFilters(filter));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace vireon::modCommonDialog
