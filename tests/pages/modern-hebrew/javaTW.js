<script type="text/javascript">
var tradewickCartUrl = "http://cart.test/cgi-bin/tradewick_shop.cmd";
</script>
