// The TV menu and order board.
'use strict';
