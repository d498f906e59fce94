#pragma once

#include <QCoroTask>

#include <functional>

class QWidget;

// The player's answer to the camera question before a six-seat or face table.
enum class CameraConsentChoice { share, playWithout, cancel };

// Asks, over `host`'s window, whether to share camera and microphone at the table. The answer
// arrives once through `onChoice`: "Share camera & microphone" gives share, "Play without sharing"
// gives playWithout, and every other way of closing it (its "Cancel", Escape) gives cancel. A click
// outside the card does nothing.
void showSixMaxCameraConsent(QWidget *host, std::function<void(CameraConsentChoice)> onChoice);
// The same, awaited.
QCoro::Task<CameraConsentChoice> showSixMaxCameraConsent(QWidget *host);
