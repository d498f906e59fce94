/*
 * Out-of-line virtual destructor of the abstract link-opening interface.
 */
#include "url_launcher.h"

UrlLauncher::~UrlLauncher() = default;
