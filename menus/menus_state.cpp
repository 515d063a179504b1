// The program-start values of the menus' own state, so that tests can begin from a fresh run.
#include "menus/menus.h"

#include "menus/key_values.h"
#include "menus/lists.h"

int16_t activeMenuKey = noActiveMenu;

// The dialogs' shared agent number and the user agent flag.
int16_t parameterAgent = 1;
int16_t userAgentDefined = 0;
uint32_t userAgentDefinitions = 0;

void menus_reset() {
    clockSpeedMarks[0] = 1;
    clockSpeedMarks[1] = 0;
    clockSpeedMarks[2] = 0;
    parameterAgent = 1;
    userAgentDefined = 0;
    userAgentDefinitions = 0;
    activeMenuKey = noActiveMenu;
    listEscaped = 0;
    helpRequested = 0;
}
