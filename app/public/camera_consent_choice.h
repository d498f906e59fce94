#pragma once

// The player's answer to the camera question asked before a seat at a face table: share camera and
// microphone, play without them, or stay in the lobby.
enum class CameraConsentChoice { share, playWithout, cancel };
