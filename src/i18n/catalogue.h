#pragma once

#include <QHash>
#include <QString>

#include "i18n/language.h"

// The two-language catalogue of the main window's short texts, keyed first by
// language code, then by catalogue key. Constant, so any thread may read it.
using CatalogueTable = QHash<QString, QString>;
const QHash<QString, CatalogueTable>& I18N();

// The lookup rule: the table of `code` (English when there is none), then the
// key's text, or the key itself when the table lacks it.
QString translate(const QString& code, const QString& key);
QString translate(Language language, const QString& key);
