#pragma once
// A lower folder reaching up: the check must refuse this.
#include "high/Feature.h"
