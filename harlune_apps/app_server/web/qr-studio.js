// The QR card designer of the manager page.
'use strict';
