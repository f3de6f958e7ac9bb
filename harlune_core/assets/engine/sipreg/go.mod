module harlune/sipreg

go 1.19
