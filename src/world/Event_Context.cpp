/*
 * Defines the global current-event record, which is set before each event's actions run, and the
 * global EventNames.
 */
#include "world/Event_Context.h"

REventContext CurrentEvent;
EventNaming EventNames;
