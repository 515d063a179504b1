/*
 * Turns a model's name into the shared flag and back; names must match exactly, case included, and
 * any nonzero flag reads "body".
 */
#include "body/body_choice.h"

#include <cstring>

uint8_t bodyModelChosen = 0;

bool body_choose_model(const char* name) {
    if (std::strcmp(name, "body") == 0) {
        bodyModelChosen = 1;
        return true;
    }
    if (std::strcmp(name, "classic") == 0) {
        bodyModelChosen = 0;
        return true;
    }
    return false;
}

const char* body_chosen_model_name() {
    return bodyModelChosen ? "body" : "classic";
}
