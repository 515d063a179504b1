// The window's title: the program's name and what it is, or for three seconds a short message
// such as "saved vapora-000.png", the sign that something the user asked for was done.
#pragma once

#include <SDL.h>
#include <cstdint>

constexpr const char* windowTitle = "vapora - inhaled anaesthetic uptake";
// The title with the body model chosen, so that a picture of the desktop says which model drew.
constexpr const char* bodyWindowTitle = "vapora - inhaled anaesthetic uptake - body model";
const char* window_title(); // one of the two, by the model chosen
constexpr int64_t titleMessageUs = 3000000;

// The window whose title this sets; nullptr when it closes.
void title_attach(SDL_Window* window);

// Shows "vapora - MESSAGE" as the title from nowUs (the host clock) for three seconds.
void show_title_message(const char* message, int64_t nowUs);

// When the title must go back to windowTitle; INT64_MAX while no message is shown.
int64_t title_restore_due_us();

// Puts windowTitle back once the message's three seconds are over.
void restore_title_if_due(int64_t nowUs);
