// The table assistant's chat box.
'use strict';
