// The site's browser application.
'use strict';
