xread
'Ten invented moths of the Lumen valley, the bundled example $NAKED 0;$'
12 10
Lumenia_alba       000000000000
Lumenia_fusca      100000100000
Noctivaga_pallida  110100010100
Noctivaga_rubra    110100?10100
Cinerella_minor    111110110110
Cinerella_major    211110110110
Vespera_lunata     211211221111
Vespera_stellata   211211221-11
Umbrosa_nigra      211211222101
Umbrosa_velata     201211122111
;
ccode - 3 7 /2 0 ] 8 ;
outgroup /0 1 ;
tread 'Lumen valley moths, example tree'
(0 (1 ((2 3) ((4 5) ((6 7) (8 9))))));
proc /;
Characters and states were made up for the example; no such moths are known.
$
HHSCRN 10;
{0 wing_colour white brown black;
{+ antenna filiform pectinate;
{+ hindwing_eyespot absent present;
{+ proboscis long short vestigial;
{+ forewing_fringe short long;
{+ tympanum absent present;
{+ larval_hairs sparse dense;
{+ pupal_cocoon absent silk silk_and_hair;
{+ flight_period spring summer autumn;
{+ male_hair_pencils absent present;
{+ thorax_crest absent present;
{+ frenulum single double;
