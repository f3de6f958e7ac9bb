module harlune/sipgw

go 1.19
