/*
 * Defines the one global RLoaderHooks; its window hooks start out null.
 */
#include "loader/Loader_Hooks.h"

RLoaderHooks LoaderHooks;
