# gnuplot -e "data='LENGTHS.dat'; out='FIGURE.png'" bench/figure.gp
# Peak memory and time against the command line's length.
set terminal pngcairo size 1000,420 font ",10"
set output out
set multiplot layout 1,2
set logscale x 2
set xtics ("1 KiB" 1024, "8 KiB" 8192, "64 KiB" 65536, "512 KiB" 524288, "4 MiB" 4194304, \
           "" 33554432, "128 MiB" 134217728)
set rmargin 5
set xlabel "line length"
set key top left
set grid
set title "peak memory (RSS)"
set ylabel "KiB"
set logscale y 2
plot data using 1:2 with linespoints title "verbScribe", \
     "" using 1:3 with linespoints title "printf + sed"
set title "time, median"
set ylabel "ms"
set logscale y 10
plot data using 1:($4*1000) with linespoints title "verbScribe", \
     "" using 1:($5*1000) with linespoints title "printf + sed", \
     "" using 1:($6*1000) with linespoints title "cat"
unset multiplot
