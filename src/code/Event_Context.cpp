/*
 * Holds the single global REventContext that EventContextGuard saves and restores.
 */
#include "code/Event_Context.h"

REventContext CurrentEvent;
