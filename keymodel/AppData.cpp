/*
 * Defines theAppData, the one CAppData object the whole run shares.
 */
#include "AppData.h"

CAppData theAppData;
