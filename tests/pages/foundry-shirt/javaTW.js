<script>

function addToCart(){}
  

</script>
