#pragma once

#include "../Shell/AppDelegate.h"
#include "./Sibling.h"
