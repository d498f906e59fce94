#pragma once

#include <QString>

// The built-in settings the information pages print: the contact mail address, the product's web
// address and its store identifier.
namespace InformationSettings {

QString contactEmail();
QString webUrl();
QString storeId();

} // namespace InformationSettings
