#pragma once

#include "ui/lobby/lobby_page_links.h"

// The pages behind the lobby footer's links: "About Us" opens a new About page and "Privacy Policy"
// a new privacy policy. Screens that place a lobby footer (directly or through the scaffold) pass
// these in.
namespace InformationPageLinks {

LobbyPageLinks forFooter();

} // namespace InformationPageLinks
