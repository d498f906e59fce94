#pragma once

#include <QString>

// The built-in settings the information pages print: the contact mail address, the product's web
// address and its store identifier.
namespace InformationSettings {

QString contactEmail();
// The web address as set ("https://felthaven.app"), without a trailing "/".
QString webUrl();
// The web address as the texts print it, without the scheme ("felthaven.app").
QString webAddress();
QString storeId();

} // namespace InformationSettings
